#pragma once

#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"
#include "platform/intents/IntentParameters.h"

namespace pf {

// A request the hosts hand between the system and an extension: its parameters by name. Archived
// and restored by the hosts; subclasses add no storage of their own.
class Intent : public virtual Object, public Coding {
public:
    Intent() = default;
    explicit Intent(KeyedUnarchiver& coder) : parameters_(coder) {}

    IntentParameters& parameters() { return parameters_; }
    const IntentParameters& parameters() const { return parameters_; }

    void encodeWithCoder(KeyedArchiver& coder) const override { parameters_.encode(coder); }

private:
    IntentParameters parameters_;
};

}  // namespace pf
