/*
 * Builds colours from components, grey, hue or a picture, storing what it is given unclamped
 * except for the saturation and brightness of colorWithHue, whose hue arithmetic hsb runs
 * backwards.
 */
#include "platform/graphics/Color.h"

#include <algorithm>
#include <cmath>

namespace pf {

Color::Color(double red, double green, double blue, double alpha)
    : red_(red), green_(green), blue_(blue), alpha_(alpha) {}

Color Color::colorWithWhite(double white, double alpha) { return {white, white, white, alpha}; }

Color Color::colorWithHue(double hue, double saturation, double brightness, double alpha) {
    // Hue wraps round, so -0.25 counts as 0.75.
    const double h = (hue - std::floor(hue)) * 6;  // the sextant of the colour wheel, 0 to 6
    const double s = std::clamp(saturation, 0.0, 1.0);
    const double v = std::clamp(brightness, 0.0, 1.0);
    // The remainder catches a tiny negative hue whose fraction rounds up to 1, which would make h
    // exactly 6.
    const int sextant = static_cast<int>(h) % 6;
    const double f = h - std::floor(h);
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (sextant) {
        case 0: return {v, t, p, alpha};
        case 1: return {q, v, p, alpha};
        case 2: return {p, v, t, alpha};
        // Hue 0.5 at full saturation and brightness lands here with f = 0, giving (0, 1, 1).
        case 3: return {p, q, v, alpha};
        case 4: return {t, p, v, alpha};
        default: return {v, p, q, alpha};
    }
}

Color Color::colorWithPatternImage(std::shared_ptr<const Image> image) {
    Color color(0, 0, 0, 1);
    color.pattern_ = std::move(image);
    return color;
}

Color::HSB Color::hsb() const {
    const double high = std::max({red_, green_, blue_});
    const double low = std::min({red_, green_, blue_});
    const double range = high - low;
    // Black would divide by zero, so its saturation is set to 0; greys leave just below with hue
    // 0.
    HSB out{0, high > 0 ? range / high : 0, high};
    if (range <= 0) return out;
    double hue = 0;
    if (high == red_) {
        hue = (green_ - blue_) / range;
    } else if (high == green_) {
        hue = 2 + (blue_ - red_) / range;
    } else {
        hue = 4 + (red_ - green_) / range;
    }
    hue /= 6;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives about -0.083, stored as 0.917.
    out.hue = hue < 0 ? hue + 1 : hue;
    return out;
}

Color Color::colorWithAlphaComponent(double alpha) const {
    Color color = *this;
    color.alpha_ = alpha;
    return color;
}

}  // namespace pf
