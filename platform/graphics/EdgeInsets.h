#pragma once

#include <cmath>

namespace pf {

// Distances inwards from each edge of a rectangle (positive insets shrink it).
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;

    bool operator==(const EdgeInsets&) const = default;
    bool isFinite() const {
        return std::isfinite(top) && std::isfinite(left) && std::isfinite(bottom) && std::isfinite(right);
    }
};

}  // namespace pf
