#pragma once

#include <optional>

#include "platform/graphics/Color.h"
#include "platform/graphics/text/AttributedString.h"

namespace pf::ui {

// The look of a bar in one situation (standard, or scrolled to the edge of its content): its
// background, the hairline below (or above) it, and the title's attributes.
struct BarAppearance {
    std::optional<Color> backgroundColor;
    std::optional<Color> shadowColor;
    TextAttributes titleTextAttributes;

    // A solid background in the system's bar colour with a hairline.
    static BarAppearance opaqueBackground() {
        return {Color::colorWithWhite(0.97), Color{0, 0, 0, 0.3}, {}};
    }
};

}  // namespace pf::ui
