#pragma once

namespace vbase {

// The size of a picture on screen, in points.
struct MapSize {
    double width = 0;
    double height = 0;

    bool operator==(const MapSize&) const = default;
};

}  // namespace vbase
