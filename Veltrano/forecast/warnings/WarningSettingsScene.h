#pragma once

namespace app {

// The warning settings as an item of the storyboard "settings": its scene and its screen class,
// each with the header the interface file gives (the "Activate" caption and the switch).
class WarningSettingsScene {
public:
    WarningSettingsScene() = delete;
    static void registerScene();
};

}  // namespace app
