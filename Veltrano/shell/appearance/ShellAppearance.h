#pragma once

#include <string>

namespace pf::ui {
class Window;
}

namespace app {

// The application's look of the platform's bars and controls, set once at launch through their
// appearance proxies: the palette's tint and bar tint, white bold titles and, from platform
// version 15 on, opaque dark-blue bars and no gap above table section headers; every navigation
// controller shows a light status bar.
class ShellAppearance {
public:
    static constexpr double kBarRed = 2, kBarGreen = 69, kBarBlue = 127;
    static constexpr double kTitleFontSize = 18;
    static constexpr int kOpaqueBarsFromVersion = 15;

    ShellAppearance() = delete;

    static void setupAppearance(pf::ui::Window* window);
    // The major number of a version text such as "15.0"; 0 when it has none.
    static int majorVersion(const std::string& version);
};

}  // namespace app
