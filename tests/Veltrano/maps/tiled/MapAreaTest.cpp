/*
 * Checks how a map area or a visible place changes the map's zoom limits, scale, offset and detail
 * level, and when tiles are asked for again. The world is a plane of 1024 by 512 points at scale
 * 1, seen through a view of 375 by 600. A test sets an area, lets the run loop's clock carry any
 * zoom animation to its end, and then reads the map, the asks noted by the tile source and the
 * reports noted by the listener. While an area zoom runs, reloads are ignored, so much here turns
 * on that flag coming down again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "Veltrano/maps/tiled/MapBackgroundView.h"
#include "tests/Veltrano/maps/MapsWorld.h"

namespace {

using app::MapScrollView;
using mapstest::MapListener;
using mapstest::MapsWorld;
using mapstest::TileSource;

// The map works with the addresses of the source and the listener, so both are declared before it
// and outlive the fixture's hold on it.
class MapAreaTest : public ::testing::Test {
protected:
    MapAreaTest() {
        map->setTiledScrollViewDelegate(&listener);
        map->layoutIfNeeded();
    }

    // Lets animations end and lays the view out; true when the data source was asked again.
    bool tilesAskedAgain() {
        // Old asks are dropped first, so the answer speaks only of this wait and this layout pass.
        // It is also false while an area zoom still counts as running.
        source.asks.clear();
        pf::RunLoop::main().advance(1);
        pf::RunLoop::main().runUntilIdle();
        map->layoutIfNeeded();
        return !source.asks.empty() && !map->zoomingToMapArea();
    }
    // Lets animations end; true when the zoom's end left a reload for the next pass (the view may
    // lie outside the area, where tiles are placeholders that nobody is asked for).
    bool reloadedAfterTheZoom() {
        pf::RunLoop::main().advance(1);
        pf::RunLoop::main().runUntilIdle();
        // The flag is read before the layout pass, because that pass is what takes up the reload.
        const bool reloaded = map->isReloading() && !map->zoomingToMapArea();
        map->layoutIfNeeded();
        return reloaded;
    }

    testsupport::TestEnvironment env;
    TileSource source;
    MapListener listener;
    std::shared_ptr<MapScrollView> map = MapsWorld::mapView({0, 0, 375, 600}, &source);
    // Central Europe: 30° W to 40° E, 70° N to 36° N.
    std::shared_ptr<vbase::MapArea> europe = MapsWorld::area({MapsWorld::rect(-30, 70, 40, 36)}, 2, 5);
};

TEST_F(MapAreaTest, WithoutAnAreaTheWorldFitsAndOnlyAForcedCallReports) {
    map->setMapArea(nullptr, false);
    EXPECT_EQ(map->minimumResolution(), 0);
    EXPECT_EQ(map->maximumResolution(), 5);
    // 375 / 1024 is about 0.366. The upper limit is 2^5 = 32, from the highest level 5.
    EXPECT_DOUBLE_EQ(map->minimumZoomScale(), 375.0 / 1024) << "the world's width fits the view";
    EXPECT_DOUBLE_EQ(map->maximumZoomScale(), 32);
    EXPECT_TRUE(map->boundingRects().empty());
    EXPECT_TRUE(listener.reports.empty());
    EXPECT_TRUE(tilesAskedAgain());

    map->setMapArea(nullptr, true);
    EXPECT_EQ(listener.reports.size(), 1u);
    EXPECT_TRUE(tilesAskedAgain());
}

TEST_F(MapAreaTest, AnAreaWiderThanTheViewLowersTheSmallestScaleToShowItsWidth) {
    map->setMapArea(europe, false);
    EXPECT_EQ(map->minimumResolution(), 2);
    EXPECT_EQ(map->maximumResolution(), 5);
    const pf::Rect frame = MapScrollView::calculateScaledBoundingRect(*europe->boundingRects()->front());
    // The area spans 70 of 360 degrees, about 199.1 plane points. At 2^2 that is 796 points, wider
    // than 375, so the limit falls to 375 / 199.1, about 1.88.
    EXPECT_NEAR(map->minimumZoomScale(), 375 / frame.width, 1e-9) << "2^2 × the area's width is wider than the view";
    ASSERT_EQ(map->boundingRects().size(), 1u);
    const vbase::MapRect written = map->boundingRects().front()->frame();
    EXPECT_NEAR(written.origin.x, frame.x, 1e-9) << "the plane frame is written into the record";
    EXPECT_NEAR(written.height, frame.height, 1e-9);
    EXPECT_TRUE(listener.reports.empty()) << "not forced: nothing is told before the zoom up to the new scale ends";
    EXPECT_TRUE(reloadedAfterTheZoom());
    // A scale of 1.88 would by itself give level 1, as log2 is about 0.91 and is rounded up; the
    // area's lowest level 2 lifts it.
    EXPECT_EQ(map->resolution(), 2) << "raised to the area's lowest level";
    EXPECT_EQ(listener.reports.size(), 1u);
}

TEST_F(MapAreaTest, AForcedAreaLandsAtOnceReportsAndAsksForTilesAgain) {
    map->setMapArea(europe, true);
    const pf::Rect frame = MapScrollView::calculateScaledBoundingRect(*europe->boundingRects()->front());
    // The smaller ratio makes the whole area fit both ways. The lower zoom limit still holds
    // afterwards, hence the max() in the check below.
    const double expected = std::min(375 / frame.width, 600 / frame.height);
    EXPECT_NEAR(map->zoomScale(), std::max(expected, map->minimumZoomScale()), 1e-9);
    ASSERT_FALSE(listener.reports.empty());
    const vbase::MapRect shown = listener.reports.back();
    // Degrees come back through single precision.
    EXPECT_LE(shown.origin.x, -30 + 1e-4);
    EXPECT_GE(shown.origin.x + shown.width, 40 - 1e-4);
    // The animated zoom that the immediate one replaced reports no end: the flag must not stick.
    EXPECT_FALSE(map->zoomingToMapArea());
    EXPECT_FALSE(map->isZooming());
    EXPECT_TRUE(tilesAskedAgain());
    // The level is the next whole power of two at or above the scale, kept within the area's
    // levels. Going through float stops a tiny excess in the double from pushing an exact power to
    // the next level.
    const auto level = static_cast<std::int64_t>(std::ceil(std::log2(static_cast<float>(map->zoomScale()))));
    EXPECT_EQ(map->resolution(), std::clamp<std::int64_t>(level, 2, 5));
}

TEST_F(MapAreaTest, AForcedAreaWhereTheViewAlreadyIsLeavesNoFlagBehind) {
    map->setMapArea(europe, true);
    pf::RunLoop::main().advance(1);
    // The view has nowhere to go this time, so the flag cannot depend on a zoom's end to come
    // down. Were it left up, the reloadData() below would be ignored.
    map->setMapArea(europe, true);
    EXPECT_FALSE(map->zoomingToMapArea());
    EXPECT_TRUE(tilesAskedAgain());
    map->reloadData();
    EXPECT_TRUE(map->isReloading()) << "reloads are heard again";
}

TEST_F(MapAreaTest, AnAreaBelowTheScaleZoomsUpAnimatedAndReloadsWhenTheZoomEnds) {
    map->setZoomScale(1);
    map->layoutIfNeeded();
    // Ten degrees are about 28.4 plane points, 455 at 2^4, so the smallest scale becomes 375 /
    // 28.4, about 13.2. That is far above the present 1, which forces a zoom, and it rounds up to
    // level 4.
    map->setMapArea(MapsWorld::area({MapsWorld::rect(5, 55, 15, 47)}, 4, 5), false);
    EXPECT_TRUE(map->zoomingToMapArea()) << "an animated zoom to the smallest scale is running";
    map->reloadData();
    EXPECT_FALSE(map->isReloading()) << "ignored while the area zoom runs";
    source.asks.clear();
    map->layoutIfNeeded();
    EXPECT_TRUE(source.asks.empty()) << "the pass neither recycles nor asks meanwhile";
    EXPECT_TRUE(reloadedAfterTheZoom());
    EXPECT_EQ(map->resolution(), 4);
    EXPECT_EQ(listener.zoomEnds, 1);
    EXPECT_FALSE(listener.reports.empty());
}

TEST_F(MapAreaTest, BadAreasAreReadSafely) {
    // No limits: both read 0. A lowest level above the highest ends at the highest.
    map->setMapArea(MapsWorld::area({MapsWorld::rect(5, 55, 15, 47)}, std::nullopt, std::nullopt), false);
    EXPECT_EQ(map->minimumResolution(), 0);
    EXPECT_EQ(map->maximumResolution(), 0);
    map->setMapArea(MapsWorld::area({MapsWorld::rect(5, 55, 15, 47)}, 4, 2), false);
    EXPECT_EQ(map->minimumResolution(), 2);
    EXPECT_EQ(map->maximumResolution(), 2);
    // Non-finite corners are passed over; an inverted rectangle is turned round.
    map->setMapArea(MapsWorld::area({MapsWorld::rect(NAN, 55, 15, 47), MapsWorld::rect(15, 47, 5, 55)}, 0, 5), true);
    // One of the two rectangles remains: the one with a NAN corner adds no record, and the other
    // has its corners swapped into order.
    ASSERT_EQ(map->boundingRects().size(), 1u);
    const vbase::MapRect kept = map->boundingRects().front()->frame();
    EXPECT_GT(kept.width, 0);
    EXPECT_GT(kept.height, 0);
    EXPECT_TRUE(std::isfinite(map->zoomScale()));
    // Levels from a menu far beyond the map's are taken within them.
    map->setMapArea(MapsWorld::area({}, -3, 400), false);
    EXPECT_EQ(map->minimumResolution(), 0);
    EXPECT_EQ(map->maximumResolution(), MapScrollView::kDeepestResolution);
}

TEST_F(MapAreaTest, APlaceIsCentredAtTheLargestScaleAndClampedToTheMap) {
    // Both corners are the same point, so the area has no size to fit and the scale is bounded
    // only by the largest one.
    const auto berlin = MapsWorld::area({MapsWorld::rect(13.405, 52.52, 13.405, 52.52)}, 0, 5);
    map->setVisibleArea(berlin, false, true);
    EXPECT_EQ(map->zoomScale(), 32);
    const pf::Point plane = MapScrollView::calculateScaledPosition({13.405, 52.52});
    // The offset puts the place in the middle of the view: plane x is about 550.13, times 32 is
    // 17604.2, less half the width 187.5 is about 17416.7.
    EXPECT_NEAR(map->contentOffset().x, plane.x * 32 - 375 / 2.0, 1e-6);
    EXPECT_NEAR(map->contentOffset().y, plane.y * 32 - 600 / 2.0, 1e-6);
    EXPECT_TRUE(map->boundingRects().empty()) << "the visible area touches neither the rectangles nor the limits";
    EXPECT_TRUE(listener.reports.size() >= 1u) << "the immediate zoom reports";
    const std::size_t before = listener.reports.size();
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(listener.reports.size(), before + 1) << "and the call itself on the next turn of the loop";
    EXPECT_TRUE(tilesAskedAgain());

    // A corner of the world cannot be centred: the offset stops at the map's edge.
    map->setVisibleArea(MapsWorld::area({MapsWorld::rect(-179.9, 89.9, -179.9, 89.9)}, 0, 5), false, true);
    // The place lies about 9 points from the left edge at scale 32, so centring would need a
    // negative offset, which is held at 0.
    EXPECT_EQ(map->contentOffset(), (pf::Point{0, 0}));
    map->setVisibleArea(MapsWorld::area({MapsWorld::rect(179.9, -89.9, 179.9, -89.9)}, 0, 5), false, true);
    // The far limit is the content size less the view: 32768 - 375 = 32393 across and 16384 - 600
    // = 15784 down.
    EXPECT_NEAR(map->contentOffset().x, 1024 * 32 - 375, 1e-6);
    EXPECT_NEAR(map->contentOffset().y, 512 * 32 - 600, 1e-6);
}

TEST_F(MapAreaTest, AnAnimatedPlaceArrivesAndThenAsksForTiles) {
    const auto berlin = MapsWorld::area({MapsWorld::rect(13.405, 52.52, 13.405, 52.52)}, 0, 5);
    map->setVisibleArea(berlin, true, true);
    EXPECT_TRUE(map->zoomingToMapArea());
    // The helper's one second takes the animation to its end, so the checks after it see the
    // arrived state.
    EXPECT_TRUE(tilesAskedAgain());
    EXPECT_EQ(map->zoomScale(), 32);
    const pf::Point plane = MapScrollView::calculateScaledPosition({13.405, 52.52});
    EXPECT_NEAR(map->contentOffset().x, plane.x * 32 - 375 / 2.0, 1e-6);
    EXPECT_EQ(map->resolution(), 5);
}

// A plain offset set (as the screen's centring after a turn makes) stops a running zoom animation,
// whose end then never comes: the map stops counting as zooming where the animation stopped, and
// the next pass asks for tiles.
TEST_F(MapAreaTest, AnOffsetSetDuringAZoomAnimationEndsTheZoomWhereItStopped) {
    const auto berlin = MapsWorld::area({MapsWorld::rect(13.405, 52.52, 13.405, 52.52)}, 0, 5);
    // `zoom` starts an animation and `seconds` is how long it runs before the offset cuts in; 0
    // means that no time passes at all.
    struct Case {
        const char* name;
        std::function<void()> zoom;
        double seconds;
    };
    const Case cases[] = {
        {"a zoom, half-way", [&] { map->setZoomScale(2, true); }, 0.1},
        {"a zoom to a place, before its first frame", [&] { map->setVisibleArea(berlin, true, true); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same scale, offset and placed tiles, whatever the case before
        // it left.
        map->setZoomScale(1);
        map->setContentOffset({0, 0});
        map->layoutIfNeeded();
        listener.zoomEnds = 0;
        c.zoom();
        pf::RunLoop::main().advance(c.seconds);
        ASSERT_TRUE(map->isZooming());
        // Shows the map's second column, which no pass has placed yet.
        map->setContentOffset({700, 0});
        const double stoppedAt = map->zoomScale();
        EXPECT_FALSE(map->isZooming());
        EXPECT_FALSE(map->isZoomingAnimation());
        EXPECT_FALSE(map->zoomingToMapArea());
        EXPECT_TRUE(tilesAskedAgain());
        // tilesAskedAgain() has let a full second go by, so an animation that was still alive
        // would have moved the scale.
        EXPECT_EQ(map->zoomScale(), stoppedAt) << "the stopped animation does not go on";
        EXPECT_EQ(listener.zoomEnds, 0);
    }
}

TEST_F(MapAreaTest, ANewContentSizeStartsAtLevelZeroFittingTheWidth) {
    map->setZoomScale(4);
    map->reloadDataWithNewContentSize({2048, 1024});
    EXPECT_EQ(map->resolution(), 0);
    EXPECT_EQ(map->contentSize(), (pf::Size{2048 * map->zoomScale(), 1024 * map->zoomScale()}));
    // 375 / 2048 is about 0.183. The tolerance allows for a quotient formed in single precision.
    EXPECT_NEAR(map->minimumZoomScale(), 375.0f / 2048.0f, 1e-7);
    EXPECT_EQ(map->zoomScale(), map->minimumZoomScale());
    EXPECT_TRUE(map->isReloading());
}

}  // namespace
