#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/view/View.h"

namespace app {

// The wind range's colour scale: from clear through green and yellow to red. Its class functions
// give the colour of one point of the scale; a screen places the view to show the whole scale.
class GradientView : public pf::ui::View {
public:
    using View::View;

    // Position 0 to 1 on the scale; below 0 or not a number gives purple, the out-of-range mark.
    static pf::Color colorForValue(double t);
    static pf::Color colorFrom(const pf::Color& start, const pf::Color& end, double t);
    // (1 - t) * a + t * b as one fused multiply-add.
    static double lerp(double a, double b, double t);

    void drawRect(const pf::Rect& rect) override;
};

}  // namespace app
