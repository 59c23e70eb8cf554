#pragma once

#include <algorithm>
#include <limits>

#include "platform/geo/GeoPoint.h"

namespace pf::geo {

// A box of longitudes and latitudes, edges included; empty until a point is added.
struct GeoBox {
    double west = std::numeric_limits<double>::infinity();
    double south = std::numeric_limits<double>::infinity();
    double east = -std::numeric_limits<double>::infinity();
    double north = -std::numeric_limits<double>::infinity();

    bool isEmpty() const { return west > east || south > north; }
    void add(const GeoPoint& p) {
        west = std::min(west, p.longitude);
        east = std::max(east, p.longitude);
        south = std::min(south, p.latitude);
        north = std::max(north, p.latitude);
    }
    void add(const GeoBox& other) {
        west = std::min(west, other.west);
        east = std::max(east, other.east);
        south = std::min(south, other.south);
        north = std::max(north, other.north);
    }
    // Boxes that do not meet are apart along at least one axis: one lies wholly to one side of the other.
    bool intersects(const GeoBox& other) const {
        return west <= other.east && other.west <= east && south <= other.north && other.south <= north;
    }
};

}  // namespace pf::geo
