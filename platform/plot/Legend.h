#pragma once

#include "platform/graphics/Rect.h"
#include "platform/plot/PlotStyle.h"

namespace pf::plot {

// The box listing a graph's plot titles beside a swatch of each, anchored to a corner of the
// graph's plot area and moved by a displacement.
struct Legend {
    enum class Anchor { TopLeft, TopRight, BottomLeft, BottomRight };

    TextStyle textStyle;
    Color fill = Color::clearColor();
    Size swatchSize{15, 15};
    double cornerRadius = 0;
    bool hidden = false;
    Anchor anchor = Anchor::TopRight;
    Point displacement{0, 0};
};

}  // namespace pf::plot
