#pragma once

#include "Veltrano/shell/neighbours/AppNeighbours.h"
#include "Veltrano/shell/store/AppSettings.h"

namespace app {

// The shell's own screens as the application starts them: the interface files of the settings,
// the welcome pages, the web pages and the side menu registered, and the neighbours they stand
// for handed to the application delegate (the welcome test, the web page screen, the shared map-picture
// loader, which the map-preview settings are given too).
class ShellScreens {
public:
    static constexpr const char* kMenuStoryboard = "weather";

    ShellScreens() = delete;
    static void registerInterface(const AppSettings& settings);
    // Leaves neighbours that are already set alone.
    static void fillNeighbours(AppNeighbours& neighbours);
};

}  // namespace app
