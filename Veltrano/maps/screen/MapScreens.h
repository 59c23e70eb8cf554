#pragma once

namespace app {

// The maps tab's storyboard "maps" as the application registers it: the map screen, the action
// popover's screen, and a navigation controller holding the map screen as the initial scene.
class MapScreens {
public:
    static constexpr const char* kStoryboard = "maps";
    static constexpr const char* kNavigationIdentifier = "navigation";

    MapScreens() = delete;
    static void registerInterface();
};

}  // namespace app
