#pragma once

#include <cstdint>

#include "VeltranoBaseFramework/maps/geometry/MapPoint.h"

namespace vbase {

class MapParameterDescriptor;

// The one tile pyramid of all map imagery, in the equirectangular projection: at level z the
// world is 2^(z+1) columns by 2^z rows of 512-pixel tiles, column 0 at 180° W, row 0 at 90° N.
// Tile units are columns and rows with their fractions. Arguments narrowed to float and the
// float additions are kept where the map screen's positions depend on them; everything else is
// computed in double. The map service offers these under the same names.
class MapTileGeometry {
public:
    static constexpr int kTileSize = 512;

    static double xForLongitude(float longitude, std::uint64_t zoom);
    static double yForLatitude(float latitude, std::uint64_t zoom);
    static double longitudeForX(float x, float zoom);
    static double latitudeForY(float y, float zoom);
    static float degPerTileInZoom(std::uint64_t zoom);

    // Rounded down, so just west of 180° W is column −1.
    static std::int64_t columnForLongitude(float longitude, std::uint64_t zoom);
    // Fraction cut off, so just north of 90° N is row 0. Neither is clamped to the pyramid.
    static std::int64_t rowForLatitude(float latitude, std::uint64_t zoom);
    // The level pixel position of a point given as (longitude, latitude).
    static MapPoint calculateScaledPosition(MapPoint position, std::uint64_t zoom);

    // Whether `layer` has imagery at this tile: within its area's zoom range (0 to 0 without an
    // area) and, when the area lists rectangles, over one of them. A zero rectangle at the head
    // of the list stands for the whole world.
    static bool isTileValidAtRow(std::int64_t row, std::int64_t col, const MapParameterDescriptor& layer,
                                 std::int64_t zoom);
};

}  // namespace vbase
