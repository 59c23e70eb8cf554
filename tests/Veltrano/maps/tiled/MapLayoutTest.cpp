/*
 * Checks which tiles the map asks its source for as it scrolls, zooms and reloads, and what taps
 * on it do. A layout pass compares the visible rows and columns with those already placed, asks
 * the source for the new ones and returns layers that left the view to a pool. The layout tests
 * drive this by setting a scale or offset, running a pass and reading the asks recorded by the
 * source. The gesture tests put the same map into a window and send touches, whose results arrive
 * at the listener.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Veltrano/maps/tiled/MapBackgroundView.h"
#include "Veltrano/maps/tiled/MapImages.h"
#include "Veltrano/maps/tiled/MapTile.h"
#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/maps/MapsWorld.h"

namespace {

using app::MapScrollView;
using app::MapTile;
using mapstest::MapListener;
using mapstest::MapsWorld;
using mapstest::TileSource;
using Places = std::set<std::pair<std::int64_t, std::int64_t>>;

class MapLayoutTest : public ::testing::Test {
protected:
    // The listener is declared before the map, so it is already built here and is destroyed after
    // the fixture lets go of the map.
    MapLayoutTest() { map->setTiledScrollViewDelegate(&listener); }

    // The container may hold layers of other kinds, which the cast filters out. The pointers are
    // not owning, so they are good only while the layers live; fetch them again after a pass or
    // reload.
    std::vector<MapTile*> placedTiles() const {
        std::vector<MapTile*> tiles;
        for (const auto& layer : map->tileContainerView().layer().sublayers()) {
            if (auto* tile = dynamic_cast<MapTile*>(layer.get())) tiles.push_back(tile);
        }
        return tiles;
    }
    // Clears the record first, so that the asks afterwards belong to this one pass.
    void pass() {
        source.asks.clear();
        map->layoutIfNeeded();
    }

    testsupport::TestEnvironment env;
    TileSource source;
    MapListener listener;
    std::shared_ptr<MapScrollView> map = MapsWorld::mapView({0, 0, 375, 600}, &source);
};

TEST_F(MapLayoutTest, TileLayersAppearWithoutAnimationAtOnePixelPerPoint) {
    MapTile tile;
    EXPECT_EQ(tile.contentsScale(), 1.0);
    EXPECT_TRUE(tile.isOpaque());
    // A null action for a key means that a change to it takes effect without an implicit
    // animation.
    for (const char* key : {"onOrderIn", "onOrderOut", "contents", "opacity", "hidden", "position", "bounds"}) {
        EXPECT_EQ(tile.actionForKey(key), nullptr) << key;
    }
    auto descriptor = std::make_shared<vbase::KEImageDescriptor>();
    descriptor->setImage(std::make_shared<pf::Image>(*TileSource::picture()));
    descriptor->setOpacity(0.6f);
    tile.setOverlayImage(descriptor);
    // The opacity was given as a float, and 0.6f is not exactly 0.6 as a double, hence the
    // tolerance.
    EXPECT_NEAR(tile.opacity(), 0.6, 1e-6);
    EXPECT_TRUE(tile.contents());
    tile.setOverlayImage(nullptr);
    EXPECT_FALSE(tile.contents());
    tile.setBackgroundImage(TileSource::picture());
    // The same layer carried an overlay at 0.6 before. Layers are reused for other places, so a
    // background picture has to end up at full opacity whatever the layer showed last.
    EXPECT_EQ(tile.opacity(), 1.0);
}

TEST_F(MapLayoutTest, OnlyTilesThatComeIntoViewAreAskedFor) {
    pass();
    // Level 0 at zoom 1: tiles of 512 points; a 375 × 600 view over the 1024 × 512 map.
    EXPECT_EQ(source.places(), (Places{{0, 0}}));
    EXPECT_EQ(map->firstVisibleColumn(), 0);
    EXPECT_EQ(map->lastVisibleColumn(), 0);
    pass();
    EXPECT_TRUE(source.asks.empty()) << "the same range asks for nothing";

    // The view now spans 300 to 675 and crosses the tile border at 512, so columns 0 and 1 are
    // both needed. Places are pairs of row and column.
    map->setContentOffset({300, 0});
    pass();
    EXPECT_EQ(source.places(), (Places{{0, 1}})) << "only the column that came into view";
    EXPECT_EQ(placedTiles().size(), 2u);

    // From 600 to 975 lies wholly in column 1, which is already placed: nothing is asked for and
    // the layer of column 0 is released.
    map->setContentOffset({600, 0});
    pass();
    EXPECT_TRUE(source.asks.empty());
    EXPECT_EQ(placedTiles().size(), 1u) << "the tile that left the view went back to the pool";
    EXPECT_EQ(map->reusableTileCount(), 1u);

    map->setContentOffset({0, 0});
    pass();
    EXPECT_EQ(source.places(), (Places{{0, 0}}));
    EXPECT_EQ(map->reusableTileCount(), 1u) << "the pooled layer was used again, the one that left took its place";
    EXPECT_EQ(placedTiles().size(), 1u);
    MapTile* first = map->getVisibleTileForRow(0, 0);
    ASSERT_NE(first, nullptr);
    // With the anchor in the top-left corner, a layer's position is the tile's corner and not its
    // middle.
    EXPECT_EQ(first->anchorPoint(), (pf::Point{0, 0}));
    EXPECT_EQ(first->bounds(), (pf::Rect{0, 0, 512, 512}));
    EXPECT_EQ(map->tileContainerView().layer().sublayers().front().get(), first) << "inserted lowest";
    EXPECT_TRUE(map->isTileVisibleAtRow(0, 0));
    // The view's right edge is at 375, short of the border at 512, so column 1 must not count as
    // visible.
    EXPECT_FALSE(map->isTileVisibleAtRow(0, 1) && map->contentOffset().x + 375 <= 512);
}

TEST_F(MapLayoutTest, AfterAReloadEveryVisibleTileIsAskedAgainFirstWithoutBackgroundLoads) {
    map->setZoomScale(2);
    map->setContentOffset({400, 100});
    pass();
    map->reloadData();
    EXPECT_TRUE(placedTiles().empty()) << "all tiles recycled";
    pass();
    ASSERT_FALSE(source.asks.empty());
    // An empty record would satisfy this check and the next, which is why the record is first
    // asserted to hold something.
    EXPECT_TRUE(std::none_of(source.asks.begin(), source.asks.end(), [](const auto& a) { return a.allowBackgroundLoad; }));
    EXPECT_TRUE(std::all_of(source.asks.begin(), source.asks.end(), [](const auto& a) { return a.resolution == 1; }));
    // A new range is needed to get any asks at all. At scale 2 the view moves from 400–775 to
    // 800–1175, which brings in column 2 beyond 1024; these later asks may load in the background
    // again.
    map->setContentOffset({800, 100});
    pass();
    ASSERT_FALSE(source.asks.empty());
    EXPECT_TRUE(std::all_of(source.asks.begin(), source.asks.end(), [](const auto& a) { return a.allowBackgroundLoad; }));
}

TEST_F(MapLayoutTest, TilesOutsideTheAreaShowThePlaceholderUnasked) {
    // A rectangle over the western half of the first tile column at level 1.
    map->setMapArea(MapsWorld::area({MapsWorld::rect(-180, 90, -100, 0)}, 0, 5), false);
    map->setZoomScale(2);
    map->setContentOffset({0, 0});
    pass();
    EXPECT_EQ(source.places(), (Places{{0, 0}})) << "only the tile over the rectangle is asked for";
    const auto tiles = placedTiles();
    EXPECT_GT(tiles.size(), 1u);
    const auto placeholder = app::MapImages::named(app::MapImages::kInvalidTile);
    const auto invalid = std::count_if(tiles.begin(), tiles.end(), [&](MapTile* t) { return t->contents() == placeholder; });
    // All placed tiles but the one over the rectangle show the placeholder; they take up layers
    // although the source never hears of them.
    EXPECT_EQ(static_cast<std::size_t>(invalid), tiles.size() - 1);
    EXPECT_FALSE(map->isTileValidAtRow(1, 1));
    EXPECT_TRUE(map->isTileValidAtRow(0, 0));
    map->didReceiveMemoryWarning();
    EXPECT_EQ(map->reusableTileCount(), 0u);
}

TEST_F(MapLayoutTest, AThrowingOrEmptySourceCostsOnlyItsOwnTile) {
    map->setZoomScale(2);
    // One place throws and its neighbour returns no tile. Neither may get a layer, and neither may
    // keep the remaining places from being filled.
    source.throwing = {{0, 0}};
    source.empty = {{0, 1}};
    pass();
    EXPECT_GE(source.places().size(), 4u) << "the pass goes on after a throw";
    EXPECT_EQ(map->getVisibleTileForRow(0, 0), nullptr);
    EXPECT_EQ(map->getVisibleTileForRow(0, 1), nullptr);
    EXPECT_NE(map->getVisibleTileForRow(1, 0), nullptr);
    // The visible range has not changed, so this pass has nothing to ask for, even though two
    // places are still without a tile.
    pass();
    EXPECT_TRUE(source.asks.empty()) << "an empty place is not asked again while it stays in view";
}

TEST_F(MapLayoutTest, WhileZoomingTilesStayAndMarkersFollowUnrounded) {
    map->setStationLocation({13.405, 52.52});
    // The zoom callbacks are called by hand in the order begin, zoom, end. Between begin and end
    // the map holds back tile requests, so the pass after the scroll asks for nothing.
    map->scrollViewWillBeginZooming(*map, &map->tileContainerView());
    EXPECT_TRUE(map->isZooming());
    map->setContentOffset({100, 0});
    pass();
    EXPECT_TRUE(source.asks.empty());
    map->scrollViewDidZoom(*map);
    EXPECT_EQ(map->backgroundColor(), pf::Color::colorWithWhite(0.75, 1));
    map->scrollViewDidEndZooming(*map, &map->tileContainerView(), 1);
    EXPECT_FALSE(map->isZooming());
    EXPECT_TRUE(map->backgroundColor()->patternImage()) << "the checker is back";
    EXPECT_EQ(listener.zoomEnds, 1);
    // The end of the zoom sends one bounds report, and the next pass catches up on the tiles held
    // back.
    EXPECT_EQ(listener.reports.size(), 1u);
    pass();
    EXPECT_FALSE(source.asks.empty());
}

TEST_F(MapLayoutTest, TheDelegateIsRefusedThroughTheScrollViewToo) {
    // Going through the base class reference shows that the refusal also holds for callers that
    // know the map only as a scroll view. The map stays its own delegate and the attempt leaves a
    // line in the crash log.
    pf::ui::ScrollView& scroll = *map;
    pf::ui::ScrollViewDelegate other;
    scroll.setDelegate(&other);
    EXPECT_EQ(scroll.delegate(), map.get());
    const auto lines = pf::CrashReporter::shared().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(MapScrollView::kRefusedDelegateMessage), std::string::npos) << lines.back();
}

// Adds a window around the map, since touches are delivered through one. The window is declared
// before the touch driver, which is built from a reference to it.
class MapGestureTest : public MapLayoutTest {
protected:
    MapGestureTest() {
        window->addSubview(map);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    pf::Point inWindow(const pf::Point& inMap) const { return map->convertPointToView(inMap, nullptr); }

    std::shared_ptr<pf::ui::Window> window = std::make_shared<pf::ui::Window>(std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 600}, 2));
    pf::ui::testing::TouchDriver fingers{*window};
};

TEST_F(MapGestureTest, DoubleTapsZoomInAndTwoFingerTapsZoomOut) {
    // Zooming in goes to the next power of two instead of simply doubling: 3 becomes 4, not 6.
    const std::pair<double, double> in[] = {{1, 2}, {2, 4}, {3, 4}};
    for (const auto& [from, to] : in) {
        map->setZoomScale(from);
        fingers.tap(inWindow({187, 300}), 2);
        // Gives the recognisers and the zoom animation time to finish before the scale is read.
        fingers.wait(1);
        EXPECT_DOUBLE_EQ(map->zoomScale(), to) << from;
    }
    EXPECT_TRUE(listener.taps.empty()) << "a double tap never delivers a single tap";
    // The last pair shows the lower end: at scale 1 a two-finger tap changes nothing.
    const std::pair<double, double> out[] = {{4, 2}, {2, 1}, {1, 1}};
    for (const auto& [from, to] : out) {
        map->setZoomScale(from);
        fingers.tap(inWindow({187, 300}), 1, 2);
        fingers.wait(1);
        EXPECT_DOUBLE_EQ(map->zoomScale(), to) << from;
    }
}

TEST_F(MapGestureTest, ATapNearACityGoesToItsWeatherElsewhereToThePoint) {
    map->setZoomScale(8);
    map->setVisibleArea(MapsWorld::area({MapsWorld::rect(13.4, 52.5, 13.4, 52.5)}, 0, 3), false, true);
    pf::RunLoop::main().runUntilIdle();
    // At a scale of 8, Leipzig lies about 24 points left of Berlin and 27 below it, so the taps
    // must pick the right one of two close neighbours.
    map->addLocations(MapScrollView::Cities{MapsWorld::city(1, "Berlin", 52.52, 13.405, 1),
                                           MapsWorld::city(2, "Leipzig", 51.34, 12.37, 2)},
                      std::nullopt);
    ASSERT_EQ(map->locations().size(), 2u);
    const auto& berlin = *map->cities().locationViews()[0];
    // The reach lies right of and below the marker's top-left corner, and above and left of it.
    for (const pf::Point& offset : {pf::Point{29, 24}, pf::Point{-29, -24}, pf::Point{0, 0}}) {
        listener.presented.clear();
        fingers.tap(inWindow({berlin.frame().x + offset.x, berlin.frame().y + offset.y}));
        fingers.wait(1);
        ASSERT_EQ(listener.presented.size(), 1u) << offset.x;
        EXPECT_EQ(listener.presented[0].first, map->locations()[0]);
        EXPECT_EQ(listener.presented[0].second, &berlin);
    }
    listener.taps.clear();
    // Two points beyond the 29 that still hit, the tap counts as one on the map itself, so the
    // sideways reach ends between 29 and 31 points.
    fingers.tap(inWindow({berlin.frame().x + 31, berlin.frame().y}));
    fingers.wait(1);
    EXPECT_EQ(listener.taps.size(), 1u);
}

}  // namespace
