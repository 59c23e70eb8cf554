#pragma once

namespace app {

// The wind look's settings as an item of the storyboard "settings": a scene there and a screen
// class made from the interface file of its own.
class WindSettingsScene {
public:
    WindSettingsScene() = delete;
    static void registerScene();
};

}  // namespace app
