/*
 * Checks which tiles a layer accepts at a given zoom, column and row. Each test builds a layer,
 * mostly through layerOver, and passes it with a table of expected answers to expectTiles, which
 * asks isTileValidAtRow about each entry. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/tiles/MapTileGeometry.h"

namespace {

using namespace vbase;

std::shared_ptr<BoundingRect> rect(double lat1, double lon1, double lat2, double lon2) {
    auto r = std::make_shared<BoundingRect>();
    r->setLatitude1(lat1);
    r->setLongitude1(lon1);
    r->setLatitude2(lat2);
    r->setLongitude2(lon2);
    return r;
}

MapParameterDescriptor layerOver(MenuNumber minZoom, MenuNumber maxZoom, BoundingRects rects) {
    auto area = std::make_shared<MapArea>();
    area->setMinZoom(minZoom);
    area->setMaxZoom(maxZoom);
    *area->boundingRects() = std::move(rects);
    MapParameterDescriptor layer;
    layer.setMapArea(area);
    return layer;
}

struct TileCase {
    std::int64_t zoom;
    std::int64_t col;
    std::int64_t row;
    bool valid;
};

// A case lists zoom, column, row, while the call takes row, column, layer, zoom. All three numbers
// have the same type, so the compiler would not notice a swap.
void expectTiles(const MapParameterDescriptor& layer, std::initializer_list<TileCase> cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(MapTileGeometry::isTileValidAtRow(c.row, c.col, layer, c.zoom), c.valid)
            << "z" << c.zoom << " col " << c.col << " row " << c.row;
    }
}

TEST(MapTileValidityTest, WithoutAreaOnlyLevelZero) {
    // Level 0 has two columns of 180° each, so column 1 is a real tile there.
    const MapParameterDescriptor layer;
    expectTiles(layer, {{0, 0, 0, true}, {0, 1, 0, true}, {1, 0, 0, false}});
}

TEST(MapTileValidityTest, ZoomRangeBeforeRectangles) {
    // Both zoom bounds are inclusive. The all-zero rectangle admits every tile, so levels 1 and 7
    // can fail only on zoom.
    const auto layer = layerOver("2", "6", {rect(0, 0, 0, 0)});
    expectTiles(layer, {{1, 0, 0, false}, {2, 0, 0, true}, {6, 5, 5, true}, {7, 0, 0, false}});
}

TEST(MapTileValidityTest, NoRectanglesMeansEverywhereInRange) {
    const auto layer = layerOver("2", "6", {});
    // Level 3 has 16 columns and 8 rows, so column 15, row 7 is its last tile; at level 5 that is
    // column 63, row 31.
    expectTiles(layer, {{3, 0, 0, true}, {3, 15, 7, true}, {5, 63, 31, true}, {7, 0, 0, false}});
}

TEST(MapTileValidityTest, LeadingZeroRectangleMeansEverywhere) {
    const auto leading = layerOver("0", "8", {rect(0, 0, 0, 0), rect(40, -10, 60, 30)});
    expectTiles(leading, {{3, 0, 0, true}, {3, 15, 7, true}});
    // In second place it is skipped: only the rectangle before it counts.
    const auto trailing = layerOver("0", "8", {rect(40, -10, 60, 30), rect(0, 0, 0, 0)});
    expectTiles(trailing, {{3, 0, 0, false}, {3, 15, 7, false}});
}

TEST(MapTileValidityTest, TilesOverTheRectangles) {
    // Central Europe, 10° W to 30° E and 40° N to 60° N; at level 3 a tile spans 22.5°.
    const auto layer = layerOver("0", "8", {rect(40, -10, 60, 30), rect(-10, 100, -40, 150)});
    expectTiles(layer, {
                           {3, 7, 1, true},    // 22.5° W–0°, 67.5°–45° N: overlaps
                           {3, 8, 1, true},    // 0°–22.5° E
                           {3, 9, 1, true},    // 22.5°–45° E
                           {3, 10, 1, false},  // 45°–67.5° E
                           {3, 8, 0, false},   // 90°–67.5° N
                           {3, 8, 2, true},    // 45°–22.5° N
                           {3, 8, 3, false},   // 22.5°–0° N
                           {3, 12, 4, true},   // second rectangle: 90°–112.5° E, 0°–22.5° S
                           {3, 12, 6, false},  // 45°–67.5° S
                       });
}

TEST(MapTileValidityTest, TouchingAlongAnEdgeIsNotOver) {
    // 22.5° E to 45° E: the tile of column 8 ends exactly at its western edge.
    const auto layer = layerOver("3", "3", {rect(45, 22.5, 67.5, 45)});
    expectTiles(layer, {{3, 8, 1, false}, {3, 9, 1, true}, {3, 10, 1, false}});
}

TEST(MapTileValidityTest, ZoomReadFromText) {
    // Bounds are text: the leading space is accepted, and 5.9 admits level 5 but not level 6.
    const auto layer = layerOver(" 4", "5.9", {});
    expectTiles(layer, {{3, 0, 0, false}, {4, 0, 0, true}, {5, 0, 0, true}, {6, 0, 0, false}});
}

}  // namespace
