#pragma once

namespace app {

// A geographic point in degrees.
struct Geopoint {
    double lon = 0;
    double lat = 0;

    static Geopoint initWithLon(double lon, double lat) { return {lon, lat}; }
    bool operator==(const Geopoint&) const = default;
};

}  // namespace app
