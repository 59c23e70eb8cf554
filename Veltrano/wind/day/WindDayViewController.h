#pragma once

#include <memory>

#include "platform/foundation/Value.h"
#include "platform/ui/controller/ViewController.h"

namespace vbase {
class LocationResult;
class WeatherService;
}  // namespace vbase

namespace app {

// The wind look's screen of one forecast day, opened from a day row of the wind page, which
// hands it the place, the day, the weather service and the place's warnings.
class WindDayViewController : public pf::ui::ViewController {
public:
    static constexpr const char* kStoryboardIdentifier = "WindDayViewController";

    const std::shared_ptr<vbase::LocationResult>& location() const { return location_; }
    void setLocation(std::shared_ptr<vbase::LocationResult> location) { location_ = std::move(location); }
    int selectedDay() const { return selectedDay_; }
    void setSelectedDay(int day) { selectedDay_ = day; }
    const std::shared_ptr<vbase::WeatherService>& ws() const { return ws_; }
    void setWs(std::shared_ptr<vbase::WeatherService> service) { ws_ = std::move(service); }
    const pf::Array& alerts() const { return alerts_; }
    void setAlerts(pf::Array alerts) { alerts_ = std::move(alerts); }

private:
    std::shared_ptr<vbase::LocationResult> location_;
    int selectedDay_ = 0;
    std::shared_ptr<vbase::WeatherService> ws_;
    pf::Array alerts_;
};

}  // namespace app
