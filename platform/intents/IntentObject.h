/*
 * Holds the texts and parameters of a custom intent value, built either from its texts or from an
 * archive. The object carries its own IntentParameters, which are archived through the same coder
 * as the texts.
 */
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"
#include "platform/intents/IntentParameters.h"

namespace pf {

// A custom value an intent definition declares: an identifier, the text shown for it, a
// pronunciation hint and its own parameters.
class IntentObject : public virtual Object, public Coding {
public:
    // The parameters start empty here; callers fill them through parameters().
    IntentObject(std::optional<std::string> identifier, std::string displayString,
                 std::optional<std::string> pronunciationHint)
        : identifier_(std::move(identifier)),
          displayString_(std::move(displayString)),
          pronunciationHint_(std::move(pronunciationHint)) {}
    explicit IntentObject(KeyedUnarchiver& coder);

    const std::optional<std::string>& identifier() const { return identifier_; }
    const std::string& displayString() const { return displayString_; }
    const std::optional<std::string>& pronunciationHint() const { return pronunciationHint_; }
    // Returns the live set, so changes made through it are what encodeWithCoder later writes.
    IntentParameters& parameters() { return parameters_; }
    const IntentParameters& parameters() const { return parameters_; }

    void encodeWithCoder(KeyedArchiver& coder) const override;
    std::string description() const override { return displayString_; }

private:
    std::optional<std::string> identifier_;
    std::string displayString_;
    std::optional<std::string> pronunciationHint_;
    // Stored under IntentParameters::kArchiveKey beside the texts, so no other field may be
    // archived under that key.
    IntentParameters parameters_;
};

}  // namespace pf
