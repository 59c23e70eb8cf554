/*
 * Each query runs on the shared weather service, and every record it returns is turned into a
 * dictionary from which a new wrapper object is built.
 */
#include "VeltranoBaseFramework/data/weather/WeatherServiceWrapper.h"

#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"

namespace vbase {

WeatherServiceWrapper& WeatherServiceWrapper::sharedManager() {
    // Built at the first call; C++ guarantees that this happens once even when several threads
    // arrive together.
    static WeatherServiceWrapper instance;
    return instance;
}

std::vector<std::shared_ptr<ObsWrapper>> WeatherServiceWrapper::weatherLastObsForLocation(
    std::shared_ptr<const Location> location, bool obsOnly) const {
    std::vector<std::shared_ptr<ObsWrapper>> copies;
    // The range expression is evaluated once, before the first pass, so the location can be moved
    // into it; the loop body must not use `location` afterwards.
    for (const auto& obs : WeatherService::sharedManager().weatherLastObsForLocation(std::move(location), obsOnly)) {
        copies.push_back(std::make_shared<ObsWrapper>(obs->asDict()));
    }
    return copies;
}

std::vector<std::shared_ptr<HourWrapper>> WeatherServiceWrapper::weatherDataHoursForRange(
    const OVTimeRange& range, std::shared_ptr<const Location> location) const {
    std::vector<std::shared_ptr<HourWrapper>> copies;
    for (const auto& hour : WeatherService::sharedManager().weatherDataHoursForRange(range, std::move(location))) {
        copies.push_back(std::make_shared<HourWrapper>(hour->asDict()));
    }
    return copies;
}

}  // namespace vbase
