#pragma once

#include "Veltrano/shell/window/ShellInterface.h"

namespace app {

// The storyboard "rad-sat" as the application registers it: a navigation controller holding the
// radar and satellite player, its initial scene. The shell makes it at start-up and places it
// in no tab.
class PlayerScreens {
public:
    static constexpr const char* kStoryboard = ShellInterface::kPlayerStoryboard;
    static constexpr const char* kNavigationIdentifier = "navigation";

    PlayerScreens() = delete;
    static void registerInterface();
};

}  // namespace app
