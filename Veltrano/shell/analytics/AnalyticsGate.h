#pragma once

#include "platform/foundation/UserDefaults.h"

namespace app {

// Whether the user lets the application send category/action events and run-mode changes: the
// standard default "analyticsDisabled" is NO (absent reads NO). Named page events and diagnostic
// lines pass without asking.
class AnalyticsGate {
public:
    static constexpr const char* kAnalyticsDisabledKey = "analyticsDisabled";

    AnalyticsGate() = delete;

    static bool isOpen(const pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults());
};

}  // namespace app
