#pragma once

#include <memory>
#include <string>

namespace pf {
class Image;
}

namespace app {

// The player's button and state pictures by their names: the application's resource when it
// has one, else drawn here once.
class PlayerImages {
public:
    static constexpr const char* kPlay = "Control_play";
    static constexpr const char* kPause = "Control_pause";
    static constexpr const char* kForward = "Control_forward";
    static constexpr const char* kBack = "Control_back";
    static constexpr const char* kPrec = "button_prec";
    static constexpr const char* kPrecType = "button_prec_type";
    static constexpr const char* kOverlayOn = "ic_overlayON";
    static constexpr const char* kOverlayOff = "ic_overlayOFF";
    static constexpr const char* kSwitchToRadar = "tb_radar";
    static constexpr const char* kSwitchToSatellite = "tb_satellite";
    static constexpr const char* kHelp = "tb_help";
    static constexpr const char* kRefresh = "tb_refresh";
    static constexpr const char* kNoConnection = "noConnectionPlayer";

    PlayerImages() = delete;
    static std::shared_ptr<const pf::Image> named(const std::string& name);
};

}  // namespace app
