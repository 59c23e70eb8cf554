#pragma once

#include <string>

#include "platform/location/LocationCoordinate2D.h"

namespace pf::ui {

// The extent of a region in degrees.
struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;

    bool operator==(const CoordinateSpan&) const = default;
};

// A part of the earth: a centre and the span around it.
struct CoordinateRegion {
    LocationCoordinate2D center;
    CoordinateSpan span;

    bool operator==(const CoordinateRegion&) const = default;

    // A valid centre and finite spans of 0 to 180 degrees of latitude and 0 to 360 of longitude:
    // what a map can show.
    bool isValid() const;
    // "<center:52.520000,13.405000 span:0.700000,0.700000>"
    std::string description() const;
};

}  // namespace pf::ui
