#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace pf {

// One event logged to the analytics sink: a name and its parameters.
struct AnalyticsEvent {
    std::string name;
    Dictionary parameters;

    bool operator==(const AnalyticsEvent&) const = default;
};

}  // namespace pf
