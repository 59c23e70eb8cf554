#pragma once

#include <memory>
#include <vector>

#include "VeltranoBaseFramework/data/records/HourWrapper.h"
#include "VeltranoBaseFramework/data/records/ObsWrapper.h"

namespace vbase {

class Location;
class OVTimeRange;

// The weather service's two questions answered with plain copies instead of store records, for
// readers that hand them to other threads. Runs the service's queries, so it is called on the
// main thread as they are; it keeps no state of its own.
class WeatherServiceWrapper {
public:
    static WeatherServiceWrapper& sharedManager();

    // WeatherService::weatherLastObsForLocation(location, obsOnly), copied in the same order.
    std::vector<std::shared_ptr<ObsWrapper>> weatherLastObsForLocation(std::shared_ptr<const Location> location,
                                                                       bool obsOnly) const;
    // WeatherService::weatherDataHoursForRange(range, location), copied in the same order.
    std::vector<std::shared_ptr<HourWrapper>> weatherDataHoursForRange(const OVTimeRange& range,
                                                                       std::shared_ptr<const Location> location) const;

private:
    WeatherServiceWrapper() = default;
};

}  // namespace vbase
