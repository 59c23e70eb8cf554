#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace vbase {
class LocationResult;
}

namespace app {

// The neighbour the weather page calls on, with just the operations it uses. The chart screen
// brings the real one; tests hand in fakes.

// The chart screen of the second tab, which follows the page last shown.
class ChartScreen {
public:
    virtual ~ChartScreen() = default;
    virtual void setCurrentLocation(std::shared_ptr<vbase::LocationResult> location) = 0;
    virtual void setAlerts(pf::Array alerts) = 0;
    virtual void setIsWindThemeMode(bool windTheme) = 0;
};

}  // namespace app
