#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace app {

// The station screens' images: the chart row icons ("ic_temp", "ic_humidity", "ic_pressure",
// "ic_co2", "ic_noise", "ic_rain", "ic_wind", 24 points) and the sort button's "tpl_sort-list".
// A file of that name in the application bundle wins; otherwise they are drawn here, once each.
class StationImages {
public:
    StationImages() = delete;
    static std::shared_ptr<const pf::Image> named(const std::string& name);
};

}  // namespace app
