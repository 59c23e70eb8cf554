#pragma once

namespace pf {

// A position on the earth in degrees: latitude north, longitude east.
struct LocationCoordinate2D {
    double latitude = 0;
    double longitude = 0;

    // Finite, latitude within ±90 and longitude within ±180.
    bool isValid() const;
    bool operator==(const LocationCoordinate2D&) const = default;
};

}  // namespace pf
