#pragma once

namespace pf::geo {

// A place on the globe in decimal degrees, longitude first as geographic data files list it.
struct GeoPoint {
    double longitude = 0;
    double latitude = 0;

    bool operator==(const GeoPoint&) const = default;
};

}  // namespace pf::geo
