#pragma once

namespace tools {

// Distances on the sphere, enough to rank the gazetteer's places by nearness.
class GreatCircle {
public:
    GreatCircle() = delete;
    // The central angle in radians between two positions in degrees (haversine).
    static double angle(double latitude1, double longitude1, double latitude2, double longitude2);
};

}  // namespace tools
