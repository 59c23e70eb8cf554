#pragma once

#include <memory>

namespace vbase {
class LocationResult;
}

namespace app {

// A multi-day chart screen that is handed its location and rebuilds on demand: the graphs tab
// and the station charts.
class OVChart {
public:
    virtual ~OVChart() = default;
    virtual void setCurrentLocation(std::shared_ptr<vbase::LocationResult> location) = 0;
    virtual void createChart() = 0;
};

}  // namespace app
