/*
 * Holds the shared main screen and keeps a screen's geometry usable by ignoring bounds or scales
 * that are not finite in its setters.
 */
#include "platform/ui/view/Screen.h"

#include <cmath>

namespace pf::ui {

Screen& Screen::mainScreen() {
    static Screen screen({0, 0, 375, 667}, 2);
    return screen;
}

// A scale of zero or below becomes 1 here, while setScale() keeps the old one.
Screen::Screen(const Rect& bounds, double scale, const EdgeInsets& safeAreaInsets)
    : bounds_(bounds), scale_(scale > 0 ? scale : 1), safeAreaInsets_(safeAreaInsets) {}

void Screen::setBounds(const Rect& bounds) {
    if (bounds.isFinite()) bounds_ = bounds;
}

void Screen::setScale(double scale) {
    if (scale > 0 && std::isfinite(scale)) scale_ = scale;
}

}  // namespace pf::ui
