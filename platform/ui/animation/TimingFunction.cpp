#include "platform/ui/animation/TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace pf::ui {
namespace {

// One coordinate of the curve with end points 0 and 1 and inner control values p1, p2.
double bezier(double p1, double p2, double s) {
    const double u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

double bezierSlope(double p1, double p2, double s) {
    const double u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

double clampUnit(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0; }

}  // namespace

TimingFunction::TimingFunction(double x1, double y1, double x2, double y2)
    : x1_(clampUnit(x1)), y1_(std::isfinite(y1) ? y1 : 0), x2_(clampUnit(x2)), y2_(std::isfinite(y2) ? y2 : 1) {}

double TimingFunction::valueAt(double time) const {
    const double x = clampUnit(time);
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // Newton steps from the straight-line guess, then bisection where the slope is too flat.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(x1_, x2_, s) - x;
        if (std::abs(error) < 1e-9) return bezier(y1_, y2_, s);
        const double slope = bezierSlope(x1_, x2_, s);
        if (std::abs(slope) < 1e-6) break;
        s = std::clamp(s - error / slope, 0.0, 1.0);
    }
    double low = 0;
    double high = 1;
    s = x;
    for (int i = 0; i < 60; ++i) {
        const double value = bezier(x1_, x2_, s);
        if (std::abs(value - x) < 1e-9) break;
        if (value < x) {
            low = s;
        } else {
            high = s;
        }
        s = (low + high) / 2;
    }
    return bezier(y1_, y2_, s);
}

}  // namespace pf::ui
