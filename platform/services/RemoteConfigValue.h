#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {

// One value of the remote configuration, read as the type the caller needs, and where it came
// from: the fetched and activated document, the in-app defaults, or neither (static, no value).
class RemoteConfigValue {
public:
    enum class Source { Static, Default, Remote };

    RemoteConfigValue() = default;
    RemoteConfigValue(Value value, Source source) : value_(std::move(value)), source_(source) {}

    Source source() const { return source_; }
    // Texts as they are, numbers and booleans written out; none for a static value.
    std::optional<std::string> stringValue() const;
    // Numbers, and texts that are nothing but a number; none otherwise.
    std::optional<double> numberValue() const;
    // Booleans, numbers (not 0) and the texts "true"/"yes"/"1" (any case) are true.
    bool boolValue() const;

private:
    Value value_;
    Source source_ = Source::Static;
};

}  // namespace pf
