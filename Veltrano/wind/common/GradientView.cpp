#include "Veltrano/wind/common/GradientView.h"

#include <algorithm>
#include <cmath>

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/graphics/Gradient.h"
#include "platform/graphics/GraphicsContext.h"

namespace app {

pf::Color GradientView::colorForValue(double t) {
    // In this order, so the lower segment wins at each shared stop.
    if (t >= 0 && t <= 0.2) return colorFrom(Colors::windThemeLow(), Colors::windThemeGreen(), t / 0.2);
    if (t >= 0.2 && t <= 0.8) return colorFrom(Colors::windThemeGreen(), Colors::windThemeYellow(), (t - 0.2) / (0.8 - 0.2));
    // Past the end of the scale it stays red rather than leaving the colour space.
    if (t >= 0.8) return colorFrom(Colors::windThemeYellow(), Colors::windThemeRed(), std::min(1.0, (t - 0.8) / (1.0 - 0.8)));
    // The platform's purple.
    return {0.5, 0, 0.5, 1};
}

pf::Color GradientView::colorFrom(const pf::Color& start, const pf::Color& end, double t) {
    return {lerp(start.red(), end.red(), t), lerp(start.green(), end.green(), t), lerp(start.blue(), end.blue(), t),
            lerp(start.alpha(), end.alpha(), t)};
}

double GradientView::lerp(double a, double b, double t) { return std::fma(1 - t, a, b * t); }

void GradientView::drawRect(const pf::Rect& rect) {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context) return;
    const pf::Gradient scale({Colors::windThemeLow(), Colors::windThemeGreen(), Colors::windThemeYellow(), Colors::windThemeRed()},
                             {0.0, 0.2, 0.8, 1.0});
    const double middle = rect.y + rect.height / 2;
    context->drawLinearGradient(scale, {rect.x, middle}, {rect.x + rect.width, middle});
}

}  // namespace app
