/*
 * Normalizes rectangles whose width or height is negative and tests two rectangles for overlap,
 * normalizing both first.
 */
#include "VeltranoBaseFramework/maps/geometry/MapRect.h"

#include <algorithm>

namespace vbase {

MapRect MapRect::standardized() const {
    MapRect r = *this;
    if (r.width < 0) {
        r.origin.x += r.width;
        r.width = -r.width;
    }
    // The origin moves to the opposite edge, so the area stays the same: y 50 with height -10
    // becomes y 40 with height 10.
    if (r.height < 0) {
        r.origin.y += r.height;
        r.height = -r.height;
    }
    return r;
}

bool MapRect::intersects(const MapRect& other) const {
    const MapRect a = standardized();
    const MapRect b = other.standardized();
    if (a.width == 0 || a.height == 0 || b.width == 0 || b.height == 0) return false;
    const double left = std::max(a.origin.x, b.origin.x);
    const double right = std::min(a.origin.x + a.width, b.origin.x + b.width);
    const double bottom = std::max(a.origin.y, b.origin.y);
    const double top = std::min(a.origin.y + a.height, b.origin.y + b.height);
    // The strict comparison excludes touching edges: x ranges 0 to 10 and 10 to 20 give left 10
    // and right 10, hence no overlap.
    return left < right && bottom < top;
}

}  // namespace vbase
