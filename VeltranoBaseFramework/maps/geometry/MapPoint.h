#pragma once

namespace vbase {

// A point of the map plane: degrees (x longitude, y latitude) or level pixels, as the caller says.
struct MapPoint {
    double x = 0;
    double y = 0;

    bool operator==(const MapPoint&) const = default;
};

}  // namespace vbase
