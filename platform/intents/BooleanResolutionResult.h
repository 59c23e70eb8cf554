/*
 * Pairs a resolution kind with an optional boolean. Callers build one through the named factories,
 * since the constructor is private, and IntentsHost::apply reads both parts to update an intent's
 * parameter.
 */
#pragma once

#include <optional>

#include "platform/intents/ResolutionKind.h"

namespace pf {

// A resolution of a boolean parameter.
class BooleanResolutionResult {
public:
    static BooleanResolutionResult success(bool value) { return BooleanResolutionResult(ResolutionKind::success, value); }
    // The value may be empty, when there is nothing to propose for confirmation.
    static BooleanResolutionResult confirmationRequired(std::optional<bool> value) {
        return BooleanResolutionResult(ResolutionKind::confirmationRequired, value);
    }
    static BooleanResolutionResult needsValue() { return BooleanResolutionResult(ResolutionKind::needsValue, {}); }
    static BooleanResolutionResult notRequired() { return BooleanResolutionResult(ResolutionKind::notRequired, {}); }
    static BooleanResolutionResult unsupported() { return BooleanResolutionResult(ResolutionKind::unsupported, {}); }

    ResolutionKind kind() const { return kind_; }
    std::optional<bool> value() const { return value_; }

private:
    BooleanResolutionResult(ResolutionKind kind, std::optional<bool> value) : kind_(kind), value_(value) {}

    ResolutionKind kind_;
    // Set after success, possibly set after confirmationRequired, empty for the other kinds the
    // factories make.
    std::optional<bool> value_;
};

}  // namespace pf
