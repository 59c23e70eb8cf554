/*
 * Converts between longitude and latitude and the columns, rows and pixels of the tile pyramid,
 * and decides whether a layer has a given tile. The functions are static and share no state, so
 * they need no order of calls. The validity test works backwards from a tile: it turns column and
 * row into a rectangle in degrees and compares that with the rectangles of the layer's area.
 */
#include "VeltranoBaseFramework/maps/tiles/MapTileGeometry.h"

#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/geometry/MapRect.h"

#include <cmath>
#include <limits>

namespace vbase {

namespace {

// 2^n in double; levels past the double range give infinity, as the power itself would.
double powerOfTwo(double n) { return std::exp2(n); }

double powerOfTwo(std::uint64_t n) { return std::exp2(static_cast<double>(n)); }

// A whole tile coordinate held within the integer range, so a corrupt level or coordinate
// cannot make the conversion undefined.
std::int64_t toTileIndex(double whole) {
    constexpr double kMax = 9.2233720368547748e18;  // 2^63, the first double outside int64
    if (std::isnan(whole)) return 0;
    // The upper test includes equality because 2^63 itself does not fit, while −2^63 does and
    // passes the test below.
    if (whole >= kMax) return std::numeric_limits<std::int64_t>::max();
    if (whole < -kMax) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(whole);
}

}  // namespace

double MapTileGeometry::xForLongitude(float longitude, std::uint64_t zoom) {
    return (static_cast<double>(longitude) + 180.0) * powerOfTwo(zoom) * 2.0 / 360.0;
}

double MapTileGeometry::yForLatitude(float latitude, std::uint64_t zoom) {
    const float fromSouthPole = latitude + 90.0f;
    const double rows = powerOfTwo(zoom);
    return rows - rows * static_cast<double>(fromSouthPole) / 180.0;
}

double MapTileGeometry::longitudeForX(float x, float zoom) {
    // The world is 2^(zoom+1) columns wide, hence the extra level: x 3 at zoom 1 gives 3 * 360 / 4
    // − 180 = 90.
    const float exponent = zoom + 1.0f;
    return static_cast<double>(x) * 360.0 / powerOfTwo(static_cast<double>(exponent)) - 180.0;
}

double MapTileGeometry::latitudeForY(float y, float zoom) {
    return 90.0 - static_cast<double>(y) * 180.0 / powerOfTwo(static_cast<double>(zoom));
}

// One figure serves both directions, since 360 / 2^(z+1) equals 180 / 2^z; level 3 gives 22.5.
float MapTileGeometry::degPerTileInZoom(std::uint64_t zoom) { return static_cast<float>(180.0 / powerOfTwo(zoom)); }

std::int64_t MapTileGeometry::columnForLongitude(float longitude, std::uint64_t zoom) {
    return toTileIndex(std::floor(xForLongitude(longitude, zoom)));
}

std::int64_t MapTileGeometry::rowForLatitude(float latitude, std::uint64_t zoom) {
    const double rows = powerOfTwo(zoom);
    // The 90 is added in double here but in float in yForLatitude, so the two can disagree right
    // at a tile edge.
    return toTileIndex(std::trunc(rows - (static_cast<double>(latitude) + 90.0) * rows / 180.0));
}

MapPoint MapTileGeometry::calculateScaledPosition(MapPoint position, std::uint64_t zoom) {
    const float longitude = static_cast<float>(position.x);
    const float latitude = static_cast<float>(position.y);
    return {xForLongitude(longitude, zoom) * kTileSize, yForLatitude(latitude, zoom) * kTileSize};
}

bool MapTileGeometry::isTileValidAtRow(std::int64_t row, std::int64_t col, const MapParameterDescriptor& layer,
                                       std::int64_t zoom) {
    const std::shared_ptr<MapArea>& area = layer.mapArea();
    const std::int32_t minZoom = area ? intValue(area->minZoom()) : 0;
    const std::int32_t maxZoom = area ? intValue(area->maxZoom()) : 0;
    if (zoom < minZoom || zoom > maxZoom) return false;
    if (!area) return true;
    const std::shared_ptr<BoundingRects> rects = area->boundingRects();
    if (!rects || rects->empty()) return true;

    const float level = static_cast<float>(zoom);
    const double degrees = degPerTileInZoom(static_cast<std::uint64_t>(zoom));
    // The origin is the north-west corner and latitude falls southwards, hence the negative
    // height. Row 1, column 3 at level 1 starts at (90, 0) and spans 90 and −90 degrees.
    const MapRect tile{{longitudeForX(static_cast<float>(col), level), latitudeForY(static_cast<float>(row), level)},
                       degrees, -degrees};
    for (std::size_t i = 0; i < rects->size(); ++i) {
        if (!(*rects)[i]) continue;
        const MapRect frame = (*rects)[i]->boundingFrame();
        if (frame.isZero()) {
            // Only index 0 has the whole-world meaning; a zero rectangle further down is skipped
            // and matches nothing.
            if (i == 0) return true;
            continue;
        }
        if (tile.intersects(frame)) return true;
    }
    return false;
}

}  // namespace vbase
