#pragma once

namespace app {

// The maps tab's storyboard "maps" as the application registers it: the tab's container as the
// initial scene, embedding a navigation controller with the map screen and one with the layer
// menu; the action popover's screen.
class MapScreens {
public:
    static constexpr const char* kStoryboard = "maps";
    static constexpr const char* kNavigationIdentifier = "navigation";
    static constexpr const char* kLayerNavigationIdentifier = "layerNavigation";

    MapScreens() = delete;
    static void registerInterface();
};

}  // namespace app
