#pragma once

#include <cmath>

#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Size.h"

namespace pf {

// A rectangle in a drawing context's current coordinates: its origin is the corner of least x and y
// when the size is positive. Functions that combine rectangles take them standardised (a negative
// width or height counts from the other side).
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static Rect make(const Point& origin, const Size& size) { return {origin.x, origin.y, size.width, size.height}; }

    bool operator==(const Rect&) const = default;

    Point origin() const { return {x, y}; }
    Size size() const { return {width, height}; }
    double minX() const { return std::fmin(x, x + width); }
    double minY() const { return std::fmin(y, y + height); }
    double maxX() const { return std::fmax(x, x + width); }
    double maxY() const { return std::fmax(y, y + height); }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    Point center() const { return {midX(), midY()}; }

    bool isEmpty() const { return width == 0 || height == 0; }
    bool isFinite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
    }

    Rect standardized() const { return {minX(), minY(), std::fabs(width), std::fabs(height)}; }
    Rect offsetBy(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
    // Negative amounts grow the rectangle; an inset past the middle leaves an empty one there.
    Rect insetBy(double dx, double dy) const;
    Rect inset(const EdgeInsets& insets) const;
    // The smallest rectangle of whole numbers that holds this one.
    Rect integral() const;

    // Points on the maximum edges lie outside, as for pixels.
    bool contains(const Point& point) const {
        return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
    }
    bool contains(const Rect& other) const;
    // Rectangles that only touch do not intersect.
    bool intersects(const Rect& other) const;
    // Empty (zero size at the origin) when they do not intersect.
    Rect intersection(const Rect& other) const;
    Rect unionWith(const Rect& other) const;
};

}  // namespace pf
