/*
 * Checks the conversion between degrees and tile units, and the overlap test for map rectangles.
 * At level z the world is 2^(z+1) columns wide, counted from 180 west, and 2^z rows high, counted
 * from the north pole, so a tile spans the same number of degrees both ways. The tables compare
 * the conversions with worked values, including places off the map, huge levels and values that
 * are no number.
 */
#include "VeltranoBaseFramework/maps/tiles/MapTileGeometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "VeltranoBaseFramework/maps/geometry/MapRect.h"

namespace {

using vbase::MapPoint;
using vbase::MapRect;
using vbase::MapTileGeometry;

struct CoordinateCase {
    float degrees;
    std::uint64_t zoom;
    double expected;
};

TEST(MapTileGeometryTest, XForLongitude) {
    // At level 5 the world has 64 columns, so 13.4 degrees east lies at 193.4 * 64 / 360, about
    // 34.38.
    const CoordinateCase cases[] = {
        {-180.0f, 0, 0.0}, {180.0f, 0, 2.0}, {0.0f, 0, 1.0}, {0.0f, 1, 2.0}, {13.4f, 5, (180.0 + 13.4f) * 64 / 360},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(MapTileGeometry::xForLongitude(c.degrees, c.zoom), c.expected) << c.degrees << " z" << c.zoom;
    }
}

TEST(MapTileGeometryTest, YForLatitude) {
    // Rows count down from the north: 45 degrees at level 5 is 32 - 32 * 135 / 180 = 8.
    const CoordinateCase cases[] = {
        {90.0f, 0, 0.0}, {-90.0f, 0, 1.0}, {0.0f, 1, 1.0}, {45.0f, 5, 8.0},
        // The shift to the south pole is a float sum: 52.5 + 90 is exact, 52.3 + 90 is not.
        {52.3f, 5, 32.0 - 32.0 * static_cast<double>(52.3f + 90.0f) / 180.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(MapTileGeometry::yForLatitude(c.degrees, c.zoom), c.expected) << c.degrees << " z" << c.zoom;
    }
}

TEST(MapTileGeometryTest, BackFromTileUnits) {
    struct Case {
        float units;
        float zoom;
        double degrees;
    };
    // The inverse of the column formula: 34.5 * 360 / 64 - 180 = 14.0625.
    const Case longitudes[] = {{0.0f, 0.0f, -180.0}, {2.0f, 1.0f, 0.0}, {64.0f, 5.0f, 180.0}, {34.5f, 5.0f, 14.0625}};
    for (const auto& c : longitudes) {
        EXPECT_DOUBLE_EQ(MapTileGeometry::longitudeForX(c.units, c.zoom), c.degrees) << c.units << " z" << c.zoom;
    }
    // A row at level 5 is 5.625 degrees high, so row 8 begins at 90 - 45 = 45 degrees.
    const Case latitudes[] = {
        {0.0f, 0.0f, 90.0}, {8.0f, 5.0f, 45.0}, {1.0f, 1.0f, 0.0},
        {64.0f, 5.0f, -270.0},  // not clamped: past the last row lies beyond the pole
    };
    for (const auto& c : latitudes) {
        EXPECT_DOUBLE_EQ(MapTileGeometry::latitudeForY(c.units, c.zoom), c.degrees) << c.units << " z" << c.zoom;
    }
}

TEST(MapTileGeometryTest, DegreesPerTile) {
    // The size is 180 / 2^zoom. These values are exact in a float, so they can be compared without
    // a tolerance.
    const std::pair<std::uint64_t, float> cases[] = {{0, 180.0f}, {3, 22.5f}, {9, 0.3515625f}};
    for (const auto& [zoom, degrees] : cases) EXPECT_EQ(MapTileGeometry::degPerTileInZoom(zoom), degrees) << zoom;
}

TEST(MapTileGeometryTest, ColumnsRoundDownRowsCutTheFraction) {
    struct Case {
        float longitude;
        float latitude;
        std::uint64_t zoom;
        std::int64_t column;
        std::int64_t row;
    };
    // Position 34.38 falls in column 34 and 6.67 in row 6. The two roundings differ just below
    // zero: a small negative column position is floored to -1, while a small negative row position
    // is cut to 0.
    const Case cases[] = {
        {13.4f, 52.5f, 5, 34, 6},
        {0.0f, 0.0f, 1, 2, 1},
        {-180.0001f, 90.1f, 3, -1, 0},  // west of the world is −1, north of it still row 0
        {180.0f, -90.0f, 3, 16, 8},     // one past the last column and row
        {-180.0f, 90.0f, 3, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapTileGeometry::columnForLongitude(c.longitude, c.zoom), c.column) << c.longitude << " z" << c.zoom;
        EXPECT_EQ(MapTileGeometry::rowForLatitude(c.latitude, c.zoom), c.row) << c.latitude << " z" << c.zoom;
    }
}

TEST(MapTileGeometryTest, TileUnitsOfBerlinAtLevelFive) {
    EXPECT_NEAR(MapTileGeometry::xForLongitude(13.4f, 5), 34.382, 0.001);
    EXPECT_NEAR(MapTileGeometry::yForLatitude(52.5f, 5), 6.667, 0.001);
}

TEST(MapTileGeometryTest, ScaledPositionIsInLevelPixels) {
    // At level 0 the point 0, 0 lies one tile unit from the west and half a unit from the north,
    // hence 512 and 256 with 512 pixels per tile.
    EXPECT_EQ(MapTileGeometry::calculateScaledPosition({0, 0}, 0), (MapPoint{512, 256}));
    // Both coordinates are narrowed to float first.
    const MapPoint p = MapTileGeometry::calculateScaledPosition({13.4, 52.3}, 5);
    EXPECT_DOUBLE_EQ(p.x, MapTileGeometry::xForLongitude(13.4f, 5) * 512);
    EXPECT_DOUBLE_EQ(p.y, MapTileGeometry::yForLatitude(52.3f, 5) * 512);
}

TEST(MapTileGeometryTest, HugeLevelsAndNonNumbersStayDefined) {
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    // Results too large for the return type are pinned to its maximum, because converting such a
    // floating-point value directly would be undefined behaviour in C++.
    EXPECT_EQ(MapTileGeometry::columnForLongitude(10.0f, kMax), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(MapTileGeometry::rowForLatitude(-10.0f, 200), std::numeric_limits<std::int64_t>::max());
    // A value that is no number has no column, and 0 stands in for it.
    EXPECT_EQ(MapTileGeometry::columnForLongitude(std::numeric_limits<float>::quiet_NaN(), 3), 0);
    EXPECT_EQ(MapTileGeometry::degPerTileInZoom(kMax), 0.0f);
}

TEST(MapRectTest, IntersectionOfStandardizedRectangles) {
    const MapRect tile{{0, 90}, 180, -180};  // north-west corner, extending south
    struct Case {
        MapRect other;
        bool intersects;
    };
    // Negative sizes are turned round first: origin 30, 30 with size -20, -20 covers 10 to 30 both
    // ways. A rectangle without width overlaps nothing here, although its origin lies inside the
    // tile.
    const Case cases[] = {
        {{{10, 10}, 20, 20}, true},
        {{{30, 30}, -20, -20}, true},
        {{{-40, 10}, 20, 20}, false},
        {{{-20, 10}, 20, 20}, false},  // touching along the western edge only
        {{{10, 10}, 0, 20}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tile.intersects(c.other), c.intersects) << c.other.origin.x << "," << c.other.origin.y;
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(c.other.intersects(tile), c.intersects);
    }
}

}  // namespace
