/*
 * Checks how the tiled map turns longitude and latitude into points and which tile level it picks
 * for a zoom scale. A coordinate goes first to a fixed plane of 1024 by 512 points, is then
 * multiplied by the zoom scale and moved by the origin of the tile container; the marker and
 * bounds tests follow that path. The level tests set scales and limits, then read back the level,
 * the tile size and the notices that reach the tile source. The fixture builds a fresh map and
 * source for each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "Veltrano/maps/tiled/MapBackgroundView.h"
#include "tests/Veltrano/maps/MapsWorld.h"

namespace {

using app::MapScrollView;
using mapstest::MapsWorld;
using mapstest::TileSource;
using pf::Point;

class MapGeometryTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment env;
    // Declared before the map because the map is handed its address: members are destroyed in
    // reverse order, so the source outlives the fixture's hold on the map.
    TileSource source;
    std::shared_ptr<MapScrollView> map = MapsWorld::mapView({0, 0, 375, 600}, &source);
};

TEST_F(MapGeometryTest, PlanePositionsBothWays) {
    struct Case {
        Point degrees;
        Point plane;
    };
    // Both axes are linear: x = (longitude + 180) * 1024 / 360 and y = (90 - latitude) * 512 /
    // 180, with north at the top. The fourth case, 13.405 and 52.52, lands near x 550.13 and y
    // 106.61.
    const Case cases[] = {
        {{-180, 90}, {0, 0}},       {{180, -90}, {1024, 512}}, {{0, 0}, {512, 256}},
        {{13.405f, 52.52f}, {(13.405f + 180) * 1024 / 360.0, (90 - 52.52f) * 512 / 180.0}},
        {{-73.94f, 40.67f}, {(-73.94f + 180) * 1024 / 360.0, (90 - 40.67f) * 512 / 180.0}},
    };
    for (const Case& c : cases) {
        const Point plane = MapScrollView::calculateScaledPosition(c.degrees);
        EXPECT_NEAR(plane.x, c.plane.x, 1e-3) << c.degrees.x;
        EXPECT_NEAR(plane.y, c.plane.y, 1e-3) << c.degrees.y;
        const Point back = MapScrollView::invCalculateScaledPosition(plane);
        EXPECT_NEAR(back.x, c.degrees.x, 1e-3);
        EXPECT_NEAR(back.y, c.degrees.y, 1e-3);
    }
    // At a zoom the view's points follow the scale and the map's place in the view.
    map->setZoomScale(2);
    map->layoutIfNeeded();
    const Point berlin = map->pointForCoordinate({13.405, 52.52});
    const Point plane = MapScrollView::calculateScaledPosition({13.405, 52.52});
    const Point origin = map->tileContainerView().frame().origin();
    EXPECT_NEAR(berlin.x, plane.x * 2 + origin.x, 1e-9);
    const Point round = map->coordinateForPoint(berlin);
    EXPECT_NEAR(round.x, 13.405, 1e-3);
    EXPECT_NEAR(round.y, 52.52, 1e-3);
}

TEST_F(MapGeometryTest, MissingPositionsHideTheMarkersAndKeepTheLastOne) {
    map->setCurrentLocation({13.405, 52.52});
    EXPECT_FALSE(map->locationView().isHidden());
    const Point placed = map->locationView().center();
    // One bad component is enough to hide the marker, so the sentinel -9999 and the non-finite
    // values are tried on either axis beside an ordinary partner.
    const Point invalid[] = {{-9999, 52}, {13, -9999}, {NAN, 52}, {13, INFINITY}};
    for (const Point& p : invalid) {
        map->setCurrentLocation(p);
        EXPECT_TRUE(map->locationView().isHidden());
        EXPECT_EQ(map->locationView().center(), placed) << "an invalid call keeps the marker's place";
    }
    EXPECT_FALSE(map->stationView().isHidden()) << "the station marker starts shown";
    map->setStationLocation({-9999, -9999});
    EXPECT_TRUE(map->stationView().isHidden());
    map->setStationLocation({13.0645, 52.3906});
    EXPECT_FALSE(map->stationView().isHidden());
    EXPECT_TRUE(map->locationView().layer().shouldRasterize());
    EXPECT_EQ(map->locationView().bounds().size(), (pf::Size{8, 8}));
    EXPECT_EQ(map->locationView().superview(), map.get()) << "markers keep their size: they sit on the scroll view";
}

TEST_F(MapGeometryTest, MarkersAreRoundedToWholePointsOutsideZooms) {
    map->setZoomScale(1.3);
    map->setStationLocation({13.405, 52.52});
    map->updateLocations();
    const Point plane = MapScrollView::calculateScaledPosition({13.405, 52.52});
    const Point origin = map->tileContainerView().frame().origin();
    // The expected value is narrowed to float before rounding so that the comparison can be exact;
    // rounding the double could differ for a value that lies next to a half.
    EXPECT_EQ(map->stationView().center().x, std::round(static_cast<float>(plane.x * 1.3 + origin.x)));
    EXPECT_EQ(map->stationView().center().y, std::round(static_cast<float>(plane.y * 1.3 + origin.y)));
}

// A map smaller than the view sits in its middle: the markers placed before the layout centred
// it, and those placed at another zoom, must land where the background draws their places (they
// stayed at the map's old corner, ten degrees and more north of their places on the world map).
TEST_F(MapGeometryTest, MarkersLieOnTheirPlacesWhenTheMapIsCentredInALargerView) {
    // At scale 2 the map is 2048 by 1024 points, which leaves margins of 176 at the sides and 188
    // above and below in this view. At 1.6 the map is 1638.4 by 819.2 and the top margin grows to
    // 290.4.
    auto wide = MapsWorld::mapView({0, 0, 2400, 1400}, &source);
    // Level 1, where the city shows.
    wide->setZoomScale(2);
    ASSERT_EQ(wide->resolution(), 1);
    wide->setStationLocation({13.405, 52.52});
    wide->setCurrentLocation({-74.0, 40.7});
    wide->addLocations(MapScrollView::Cities{MapsWorld::city(7, "Berlin", 52.52, 13.405, 1)}, std::nullopt);
    ASSERT_EQ(wide->locations().size(), 1u);
    // Run after every change of layout. An ASSERT that fails in here ends this call alone, so the
    // later stages still run, and the text passed in tells which stage failed.
    const auto check = [&](const std::string& when) {
        const pf::Rect drawn = wide->tileContainerView().frame();
        ASSERT_GT(drawn.y, 100) << when << ": the map is centred below the view's top";
        // Works out the place by proportion from the container's frame, without the map's own
        // conversions, so an error in those cannot cancel itself out.
        const auto where = [&](double lon, double lat) {
            return Point{drawn.x + (lon + 180) / 360 * drawn.width, drawn.y + (90 - lat) / 180 * drawn.height};
        };
        for (const auto& [marker, place] : {std::pair{&wide->stationView(), Point{13.405, 52.52}},
                                            std::pair{&wide->locationView(), Point{-74.0, 40.7}}}) {
            // Markers sit on whole points, so they may be off by half a point; the extra hundredth
            // covers float error.
            EXPECT_NEAR(marker->center().x, where(place.x, place.y).x, 0.51) << when << " " << place.x;
            EXPECT_NEAR(marker->center().y, where(place.x, place.y).y, 0.51) << when << " " << place.x;
        }
        // Single precision in the conversions: a hundredth of a point.
        EXPECT_NEAR(wide->pointForCoordinate({13.405, 52.52}).x, where(13.405, 52.52).x, 0.01) << when;
        EXPECT_NEAR(wide->pointForCoordinate({13.405, 52.52}).y, where(13.405, 52.52).y, 0.01) << when;
    };
    wide->layoutIfNeeded();
    check("first layout");
    ASSERT_EQ(wide->locations().size(), 1u);
    const pf::Rect city = wide->cities().locationViews().front()->frame();
    const Point berlin = wide->pointForCoordinate({13.405, 52.52});
    EXPECT_NEAR(city.midX(), berlin.x, 1.01);
    EXPECT_NEAR(city.midY(), berlin.y, 1.01);
    wide->setZoomScale(1.6);
    wide->layoutIfNeeded();
    check("a zoom without animation");
    wide->setFrame({0, 0, 2400, 1500});
    wide->layoutIfNeeded();
    check("a taller view");
}

TEST_F(MapGeometryTest, TheBoundsReportTreatsNegativeOffsetsAsZero) {
    mapstest::MapListener listener;
    map->setTiledScrollViewDelegate(&listener);
    map->setContentOffset({-40, -30});
    map->notifiyMapBoundsDidChange();
    ASSERT_EQ(listener.reports.size(), 1u);
    const vbase::MapRect bounds = listener.reports.back();
    const Point origin = map->tileContainerView().frame().origin();
    // With the offset taken as zero, the view's corner lies at minus the container's origin on the
    // plane, at scale 1. Had the offset of -40 counted, the west edge would be about 14 degrees
    // further west.
    const Point northWest = MapScrollView::invCalculateScaledPosition({-origin.x, -origin.y});
    EXPECT_NEAR(bounds.origin.x, northWest.x, 1e-3);
    EXPECT_NEAR(bounds.origin.y, northWest.y, 1e-3);
    EXPECT_NEAR(bounds.width, 375.0 * 360 / 1024, 0.01);
    EXPECT_LT(bounds.height, 0) << "latitude falls downwards";
    // The span comes from the view's size and is not cut to the world: 600 points are about 211
    // degrees, more than the 180 that the 512-point map covers.
    EXPECT_NEAR(bounds.height, -600.0 * 180 / 512, 0.01);
    EXPECT_EQ(map->currentBounds(), bounds);
}

TEST_F(MapGeometryTest, LevelsFollowTheZoomScaleWithinTheLimits) {
    struct Case {
        double scale;
        std::int64_t level;
        double tile;
    };
    // The level is the smallest whose power of two reaches the scale, and not below 0: 2.5 needs
    // 4, hence level 2. The tile side is 512 divided by that power, so 512 / 4 = 128.
    const Case cases[] = {{1, 0, 512}, {1.01, 1, 256}, {2, 1, 256}, {2.5, 2, 128}, {4, 2, 128}, {0.5, 0, 512}, {32, 5, 16}};
    for (const Case& c : cases) {
        map->setZoomScale(c.scale);
        EXPECT_EQ(map->resolution(), c.level) << c.scale;
        EXPECT_DOUBLE_EQ(map->tileSize().width, c.tile) << c.scale;
        EXPECT_DOUBLE_EQ(map->tileSize().height, c.tile) << c.scale;
    }
}

TEST_F(MapGeometryTest, AJumpOfTwoLevelsIsToldOnceWithTheFinalLevel) {
    map->setZoomScale(1);
    source.levels.clear();
    // Passes over level 1 in one step; the source must hear of level 2 alone, not of the level
    // between.
    map->setZoomScale(4);
    EXPECT_EQ(source.levels, (std::vector<std::int64_t>{2}));
    EXPECT_DOUBLE_EQ(map->tileSize().width, 128);
    source.levels.clear();
    map->updateResolution();
    EXPECT_TRUE(source.levels.empty()) << "no change, no notice";
}

TEST_F(MapGeometryTest, TheLimitsSetTheZoomRange) {
    // The largest scale is 2 to the power of the highest level, so 3 gives 8, and the request for
    // 100 below stops there.
    map->setMaximumResolution(3);
    EXPECT_EQ(map->maximumZoomScale(), 8);
    map->setZoomScale(100);
    EXPECT_EQ(map->zoomScale(), 8);
    EXPECT_EQ(map->resolution(), 3);
    map->setMinimumResolution(2);
    EXPECT_EQ(map->minimumZoomScale(), 2) << "2^(r−1)";
    // Scale 2 alone would choose level 1; the lower limit lifts it to 2.
    map->setZoomScale(2);
    EXPECT_EQ(map->resolution(), 2) << "raised to the lowest level";
    // The highest level now lies below the lowest one set before, and the highest wins. Advancing
    // the run loop gives an animated zoom time to finish before the scale is read.
    map->setMaximumResolution(1);
    pf::RunLoop::main().advance(1);
    EXPECT_EQ(map->zoomScale(), 2) << "an animated zoom down to the new largest scale";
    EXPECT_EQ(map->resolution(), 1) << "lowered to the highest level";
}

TEST_F(MapGeometryTest, TheBackgroundMapsTileLevelFollowsItsDrawingScale) {
    // This level rounds down, unlike the scroll view's: scale 3 gives 1 here, while 2.5 already
    // gives 2 there. Scales below 1 stay at level 0.
    const std::pair<double, std::uint64_t> cases[] = {{0.5, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {32, 5}};
    for (const auto& [scale, level] : cases) EXPECT_EQ(app::MapBackgroundView::getZoomLevelForScale(scale), level) << scale;
}

}  // namespace
