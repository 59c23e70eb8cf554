#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace app {

// The icons of the map screen's buttons: the application's resource when it ships one, else the
// screen's own drawing: the bar's in the tint colour, the player's in the bar colour (made once each).
class MapScreenImages {
public:
    static constexpr const char* kMaps = "tpl_maps";
    static constexpr const char* kMapIcon = "ic-map";
    static constexpr const char* kLockOn = "tpl_lock_on";
    static constexpr const char* kLockOff = "tpl_lock_off";
    static constexpr const char* kAction = "ic-action";
    static constexpr const char* kLocate = "tpl_locate";
    static constexpr const char* kCities = "tpl_cities";
    static constexpr const char* kPlay = "tpl_play";
    static constexpr const char* kStop = "tpl_stop";

    MapScreenImages() = delete;
    // None for a name the screen neither ships nor draws.
    static std::shared_ptr<const pf::Image> named(const std::string& name);
};

}  // namespace app
