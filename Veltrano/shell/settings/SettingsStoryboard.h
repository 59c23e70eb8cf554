#pragma once

#include <memory>

namespace app {

class MapPreviewParameterLoader;

// The storyboard "settings": the root screen under "SettingsViewController" and each item
// screen under its storyboard identifier, with the item screens' classes registered by name.
// The items of the features (the warnings, the wind look) are registered beside these by the
// composition root.
class SettingsStoryboard {
public:
    SettingsStoryboard() = delete;
    // `mapLayers` offers the map-preview screen its groups (none: the screen offers none).
    static void registerStoryboard(std::shared_ptr<MapPreviewParameterLoader> mapLayers = nullptr);
};

}  // namespace app
