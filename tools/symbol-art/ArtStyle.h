#pragma once

#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"

namespace symbolart {

// How a set is drawn: the full set with gradients and outlines, the plain one in flat colours.
// Shapes fill in a y-down space of `side` × `side` units.
struct ArtStyle {
    enum class Kind { Full, Plain };
    Kind kind = Kind::Full;
    double side = 192;

    static ArtStyle named(const std::string& name);
    bool full() const { return kind == Kind::Full; }
    // Fills the current path: a vertical gradient from `top` to `bottom` over `box` in the full
    // style, `top` alone in the plain one.
    void fill(pf::GraphicsContext& context, const pf::Color& top, const pf::Color& bottom, const pf::Rect& box) const;
    // The current path stroked in the full style only.
    void outline(pf::GraphicsContext& context, const pf::Color& color, double width) const;
};

}  // namespace symbolart
