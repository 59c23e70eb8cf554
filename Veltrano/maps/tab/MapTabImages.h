#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace app {

// The maps tab's pictures: the application's resource when it ships one, else the tab's own
// drawing (made once each): the bar icons in the tint colour, the row icon of the weather
// overview, the no-network picture, and the region list's lock and tick.
class MapTabImages {
public:
    static constexpr const char* kLayers = "ic_layers";
    static constexpr const char* kInfo = "ic_info";
    static constexpr const char* kWeather = "tb_weather";
    static constexpr const char* kNoWifi = "noWIFI_background";
    static constexpr const char* kLockOn = "tpl_lock-on";
    static constexpr const char* kTick = "ic-tick";
    // The no-network picture's own size, at a 320-point width.
    static constexpr double kNoWifiWidth = 320;
    static constexpr double kNoWifiHeight = 334;

    MapTabImages() = delete;
    // None for a name the application neither ships nor the tab draws. The layer menu asks it for
    // a group's icon first: a picture the application has goes before the menu's address.
    static std::shared_ptr<const pf::Image> named(const std::string& name);
};

}  // namespace app
