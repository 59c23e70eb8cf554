#pragma once

namespace app {

// The storyboard "settings": the root screen under "SettingsViewController" and each item
// screen under its storyboard identifier, with the item screens' classes registered by name.
// Items whose subsystem is not built yet get a placeholder screen.
class SettingsStoryboard {
public:
    SettingsStoryboard() = delete;
    static void registerStoryboard();
};

}  // namespace app
