#pragma once

#include <cmath>

namespace pf {

// A width and a height in points (or pixels, where a bitmap says so).
struct Size {
    double width = 0;
    double height = 0;

    bool operator==(const Size&) const = default;
    bool isFinite() const { return std::isfinite(width) && std::isfinite(height); }
};

}  // namespace pf
