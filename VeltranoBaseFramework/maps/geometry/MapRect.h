#pragma once

#include "VeltranoBaseFramework/maps/geometry/MapPoint.h"

namespace vbase {

// A rectangle of the map plane. Width and height may be negative: a tile extends southwards
// from its north-west corner, so its height is negative in degrees.
struct MapRect {
    MapPoint origin;
    double width = 0;
    double height = 0;

    bool isZero() const { return origin.x == 0 && origin.y == 0 && width == 0 && height == 0; }
    // The same area with a positive width and height.
    MapRect standardized() const;
    // Overlap of positive area: rectangles that only touch along an edge or a corner do not
    // intersect, so a tile beside a layer's area is not fetched for it.
    bool intersects(const MapRect& other) const;

    bool operator==(const MapRect&) const = default;
};

}  // namespace vbase
