/*
 * Insets, rounds, compares and combines rectangles through their least and greatest edges, so a
 * negative width or height gives the same answer as its standardised form.
 */
#include "platform/graphics/Rect.h"

#include <algorithm>

namespace pf {

Rect Rect::insetBy(double dx, double dy) const {
    const Rect r = standardized();
    const double width = r.width - 2 * dx;
    const double height = r.height - 2 * dy;
    // One overshot side empties both: 10 by 40 with dx 6 gives width -2, so the answer is the
    // centre with zero size.
    if (width < 0 || height < 0) return {r.midX(), r.midY(), 0, 0};
    return {r.x + dx, r.y + dy, width, height};
}

Rect Rect::inset(const EdgeInsets& insets) const {
    const Rect r = standardized();
    // Each side stops at zero by itself, and the origin still moves by the full left and top
    // insets.
    return {r.x + insets.left, r.y + insets.top, std::max(0.0, r.width - insets.left - insets.right),
            std::max(0.0, r.height - insets.top - insets.bottom)};
}

Rect Rect::integral() const {
    const double left = std::floor(minX());
    const double top = std::floor(minY());
    // Sizes come from the rounded edges: x 0.5 with width 1 spans 0.5 to 1.5, so the result runs
    // from 0 to 2.
    return {left, top, std::ceil(maxX()) - left, std::ceil(maxY()) - top};
}

bool Rect::contains(const Rect& other) const {
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}

bool Rect::intersects(const Rect& other) const {
    // The strict comparison also means that a rectangle of zero width or height intersects
    // nothing.
    return std::max(minX(), other.minX()) < std::min(maxX(), other.maxX()) &&
           std::max(minY(), other.minY()) < std::min(maxY(), other.maxY());
}

Rect Rect::intersection(const Rect& other) const {
    if (!intersects(other)) return {};
    const double left = std::max(minX(), other.minX());
    const double top = std::max(minY(), other.minY());
    return {left, top, std::min(maxX(), other.maxX()) - left, std::min(maxY(), other.maxY()) - top};
}

Rect Rect::unionWith(const Rect& other) const {
    // An empty rectangle still counts as a position and stretches the union to reach it.
    const double left = std::min(minX(), other.minX());
    const double top = std::min(minY(), other.minY());
    return {left, top, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - top};
}

}  // namespace pf
