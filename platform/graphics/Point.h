#pragma once

#include <cmath>

namespace pf {

// A position in a drawing's or a view's coordinates; in views y points down.
struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
    Point operator+(const Point& other) const { return {x + other.x, y + other.y}; }
    Point operator-(const Point& other) const { return {x - other.x, y - other.y}; }
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

}  // namespace pf
