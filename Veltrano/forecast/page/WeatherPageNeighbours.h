#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

namespace pf::ui {
class View;
}
namespace vbase {
class LocationResult;
}

namespace app {

// The neighbours the weather page calls on, each with just the operations it uses. The page
// container and the chart screen bring the real ones; tests hand in fakes.

// The container of the weather pages: it shows or hides its warnings overlay.
class WeatherPageContainer {
public:
    virtual ~WeatherPageContainer() = default;
    virtual void alertButtonAction(pf::ui::View& sender) = 0;
};

// The chart screen of the second tab, which follows the page last shown.
class ChartScreen {
public:
    virtual ~ChartScreen() = default;
    virtual void setCurrentLocation(std::shared_ptr<vbase::LocationResult> location) = 0;
    virtual void setAlerts(pf::Array alerts) = 0;
    virtual void setIsWindThemeMode(bool windTheme) = 0;
};

}  // namespace app
