#pragma once

namespace app {

// The application's extension of every navigation controller: a light status bar, whatever
// screen is on top.
class NavigationControllerLightStatusBar {
public:
    NavigationControllerLightStatusBar() = delete;
    static void install();
};

}  // namespace app
