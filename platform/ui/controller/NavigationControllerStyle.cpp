/*
 * Keeps one process-wide, optional status bar style in a function-local static that starts out
 * empty; the getter hands out a copy and the setter replaces or clears it.
 */
#include "platform/ui/controller/NavigationControllerStyle.h"

namespace pf::ui {
namespace {

std::optional<ViewController::StatusBarStyle>& classStyle() {
    static std::optional<ViewController::StatusBarStyle> style;
    return style;
}

}  // namespace

std::optional<ViewController::StatusBarStyle> NavigationControllerStyle::preferredStatusBarStyle() { return classStyle(); }

void NavigationControllerStyle::setPreferredStatusBarStyle(std::optional<ViewController::StatusBarStyle> style) {
    classStyle() = style;
}

}  // namespace pf::ui
