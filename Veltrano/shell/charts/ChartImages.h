#pragma once

#include <memory>
#include <string>

namespace pf {
class Image;
}

namespace app {

// The chart screen's row icons ("ic_weather", "ic_wind", "ic_temp", "ic_cloud-rain", "ic_sun",
// "ic_pressure", "ic_humidity", 24 points) and the sun box's small icons ("ic_sunshine",
// "ic_sunrise", "ic_sunset", 10 points) and the tab's "tpl_graphs", drawn here. Each is made once and handed out again.
// Main thread only.
class ChartImages {
public:
    ChartImages() = delete;

    // None for a name this set does not know.
    static std::shared_ptr<const pf::Image> named(const std::string& name);
};

}  // namespace app
