#pragma once

#include <optional>

#include "platform/ui/controller/ViewController.h"

namespace pf::ui {

// What a program's extension of the navigation controller class answers for every navigation
// controller, in place of the top controller's choice: the status bar style. None (the start)
// leaves the choice to the top controller. Main thread only.
class NavigationControllerStyle {
public:
    NavigationControllerStyle() = delete;

    static std::optional<ViewController::StatusBarStyle> preferredStatusBarStyle();
    static void setPreferredStatusBarStyle(std::optional<ViewController::StatusBarStyle> style);
};

}  // namespace pf::ui
