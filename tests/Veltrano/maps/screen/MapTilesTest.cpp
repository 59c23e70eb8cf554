/*
 * Drives the map screen against a local server that hands out a canned menu, a list of four frames
 * and the tile pictures. The fixture builds the screen, waits for the frames and lets the tiles
 * settle, so a test starts at rest on the last frame. From there the tests follow one tile place
 * through its request, the screen's cache, the service's store on disk and the picture in the map
 * view. Asking for a tile merely starts a load; the run loop has to turn before its picture can be
 * checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "Veltrano/maps/tiled/MapImages.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/maps/tiled/MapTile.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "platform/foundation/FileManager.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/testing/TouchDriver.h"
#include "tests/Veltrano/maps/screen/MapMenus.h"
#include "tests/Veltrano/maps/screen/MapScreenWorld.h"
#include "tests/support/MapServiceIdle.h"

namespace {

using app::OVMapViewController;
using mapstest::cannedMenu;
using mapstest::Device;
using mapstest::framesAround;
using mapstest::frameListXML;
using mapstest::MapScreenWorld;
using vbase::KEImageDescriptor;

// The screen over Berlin on the radar layer, whose tiles the feed server draws.
class MapTilesTest : public ::testing::Test {
protected:
    // The order matters: the server has its answers and the maps address points at it before the
    // screen exists, because the screen asks for its menu and frame list on its own once the
    // device shows it.
    void SetUp() override {
        // Whole minutes: the tile addresses name the frame to the minute.
        now = pf::Date(std::floor(pf::Date::now().timeIntervalSince1970() / 300) * 300);
        // Four frames, of which the screen rests on index 3. The one after it wraps round to index
        // 0, and the playing tests build on that pair: 3 is shown, 0 comes next, 1 is neither.
        frames = framesAround(now, 4, 3);
        const std::string menu = cannedMenu(true, "", world.maps.baseURL() + "/maptiles/");
        const std::string list = frameListXML("rad_de", frames);
        // Menu and frame list share one path and are told apart by the query: one that contains
        // getParameters gets the menu, any other gets the frame list. Both texts are captured by
        // value because the handler is called after this method's locals are gone.
        world.server.answer("//MapService.php", [menu, list](const testsupport::FixtureServer::Request& request) {
            if (request.query.find("getParameters") != std::string::npos)
                return testsupport::FixtureServer::Answer{.body = menu, .contentType = "text/xml"};
            return testsupport::FixtureServer::Answer{.body = list, .contentType = "text/xml"};
        });
        world.pointMapsAt(world.server.baseURL());
        world.store->setCityObject(MapScreenWorld::berlin());
        screen = MapScreenWorld::makeScreen();
        auto navigation = std::make_shared<pf::ui::NavigationController>();
        navigation->setViewControllers({screen});
        device = std::make_unique<Device>(navigation);
        pf::RunLoop::main().runUntil([&] { return screen->dtgs().size() == 4u; }, 15.0);
        settleTiles();
    }
    void TearDown() override { device.reset(); }

    // Two steps, in this order: first the map service runs out of work, or 15 seconds pass, then
    // the device settles so that what arrived can reach the views. Needed after any call that may
    // have started a load.
    void settleTiles() {
        pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*screen->mapService()); }, 15.0);
        device->settle();
    }

    // Builds a request by hand as the screen would describe a tile, but without name, modification
    // time or picture; a test that needs those sets them itself. Row comes before column here,
    // whereas tileKey takes column before row.
    std::shared_ptr<KEImageDescriptor> request(std::int64_t zoom, std::optional<std::string> layer,
                                               std::optional<pf::Date> time, std::int64_t row = 0, std::int64_t col = 0) {
        auto r = std::make_shared<KEImageDescriptor>();
        r->setZoomLevel(zoom);
        r->setParameter(std::move(layer));
        r->setDtg(time);
        r->setRow(row);
        r->setCol(col);
        return r;
    }

    // A tile place the map view shows now.
    std::pair<std::int64_t, std::int64_t> visiblePlace() const {
        return {screen->scrollView().firstVisibleRow(), screen->scrollView().firstVisibleColumn()};
    }

    MapScreenWorld world;
    // Rounded down to a multiple of 300 seconds, so 1000 would become 900.
    pf::Date now;
    std::vector<pf::Date> frames;
    std::shared_ptr<OVMapViewController> screen;
    std::unique_ptr<Device> device;
};

TEST(MapTileKeyTest, NamesLayerTimeLevelColumnAndRow) {
    // The time is written in seconds with three decimals, and the last two arguments are column,
    // then row: 2, 3, 4 give z2, x3, y4.
    EXPECT_EQ(OVMapViewController::tileKey("rad_de", pf::Date(0), 2, 3, 4), "prad_de_0.000_z2_x3_y4");
    // One second apart is already another key, although the tile addresses tell frames apart only
    // by the minute.
    EXPECT_NE(OVMapViewController::tileKey("rad_de", pf::Date(60), 2, 3, 4),
              OVMapViewController::tileKey("rad_de", pf::Date(61), 2, 3, 4));
}

TEST_F(MapTilesTest, AStillFrameCachesItsRequestsAndShowsTheirPictures) {
    ASSERT_EQ(screen->currentDtg(), 3);
    const auto [row, col] = visiblePlace();
    app::MapScrollView& map = screen->scrollView();
    // The map view's own layout asked for its tiles; their pictures are in.
    auto tile = screen->tileForRow(map, row, col, screen->currentZoomLevel(), false);
    ASSERT_TRUE(tile);
    const auto key = OVMapViewController::tileKey("rad_de", frames[3], screen->currentZoomLevel(), col, row);
    auto cached = screen->cachedImageDescriptor(key);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->name(), "tile_" + std::to_string(row));
    // A frame counts as last changed 60 seconds after its own time; the stale tile test below sets
    // the same value by hand.
    EXPECT_EQ(cached->mtime(), pf::Date(frames[3].timeIntervalSince1970() + 60));
    EXPECT_TRUE(cached->image());
    EXPECT_EQ(tile->contents(), cached->image());
    const std::size_t count = screen->tileCacheCount();
    // Asking again for a place that is already cached must reuse the entry, so the count stays as
    // it was.
    screen->tileForRow(map, row, col, screen->currentZoomLevel(), false);
    EXPECT_EQ(screen->tileCacheCount(), count);

    // A frame change empties the cache; the new frame's requests fill it again.
    screen->backButtonPressed();
    // Checked before the run loop turns again, while the new frame's requests have not yet been
    // made.
    EXPECT_EQ(screen->tileCacheCount(), 0u);
    EXPECT_FALSE(screen->cachedImageDescriptor(key));
}

TEST_F(MapTilesTest, WhilePlayingTheNextFrameLoadsAndNothingIsCached) {
    const auto [row, col] = visiblePlace();
    screen->startStopButtonPressed(nullptr);
    ASSERT_TRUE(screen->isPlaying());
    ASSERT_EQ(screen->nextDtg(), 0);
    // Starts from an empty cache, so the count below shows what the playing request alone adds.
    screen->emptyTileCache();
    screen->tileForRow(screen->scrollView(), row, col, screen->currentZoomLevel(), true);
    EXPECT_EQ(screen->tileCacheCount(), 0u);
    settleTiles();
    screen->stopAnimation();
    // The next frame's picture is at hand the moment that frame is shown.
    screen->forwardButtonPressed();
    ASSERT_EQ(screen->currentDtg(), 0);
    // Nothing waits for loads between the step to frame 0 and this call, so the picture has to
    // come from the load made while playing.
    auto tile = screen->tileForRow(screen->scrollView(), row, col, screen->currentZoomLevel(), false);
    auto shown = screen->cachedImageDescriptor(
        OVMapViewController::tileKey("rad_de", frames[0], screen->currentZoomLevel(), col, row));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->image());
    EXPECT_EQ(tile->contents(), shown->image());
    screen->stopAnimation();
}

// A stored tile of the next frame is no reason to skip it while playing: its load judges by the
// frame's modification time whether the store is still good, and fetches a stale one ahead.
TEST_F(MapTilesTest, WhilePlayingAStaleStoredNextFrameIsFetchedAhead) {
    const auto [row, col] = visiblePlace();
    // The store's path and the tile's address are both worked out from this request, so its name
    // and modification time must equal those the screen will use for the same tile.
    auto next = request(screen->currentZoomLevel(), "rad_de", frames[0], row, col);
    next->setMtime(pf::Date(frames[0].timeIntervalSince1970() + 60));
    next->setName("tile_" + std::to_string(row));
    const auto file = screen->mapService()->tileCache().tileFile(*next);
    ASSERT_TRUE(file);
    std::filesystem::create_directories(file->parent_path());
    const pf::Data png = *mapstest::TileSource::picture()->pngData();
    std::ofstream(*file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                 static_cast<std::streamsize>(png.size()));
    // The frame's folder is older than the frame's last change.
    const auto frameFolder = file->parent_path().parent_path().parent_path();
    // The folder is dated one hour before the frame and the frame's change one minute after it, so
    // the stored tile is 3660 seconds too old. The call yields something true only on failure,
    // hence the negated check.
    ASSERT_FALSE(pf::FileManager::defaultManager().setCreationDate(
        frameFolder, pf::Date(frames[0].timeIntervalSince1970() - 3600)));
    const auto address = screen->currentParameterDesc()->patternWithImageDescriptor(*next);
    ASSERT_TRUE(address);
    // Counts the server's requests whose target contains this tile's address. It must be zero
    // before playing starts, or a later hit would not prove that the tile was fetched ahead.
    auto fetched = [&] {
        const auto targets = world.maps.requestTargets();
        return std::count_if(targets.begin(), targets.end(),
                             [&](const std::string& target) { return target.find(*address) != std::string::npos; });
    };
    ASSERT_EQ(fetched(), 0);

    screen->startStopButtonPressed(nullptr);
    ASSERT_TRUE(screen->isPlaying());
    ASSERT_EQ(screen->nextDtg(), 0);
    screen->emptyTileCache();
    screen->tileForRow(screen->scrollView(), row, col, screen->currentZoomLevel(), true);
    settleTiles();
    screen->stopAnimation();
    EXPECT_GE(fetched(), 1);
}

TEST_F(MapTilesTest, WithoutFramesTilesShowNoDataOrNothing) {
    // Hands the screen an empty frame list directly, as if a download had ended with nothing. The
    // group is still set, so the tile shows the invalid picture; once the group is gone too, the
    // tile stays blank.
    screen->didFinishProductionDownloadWithDicts(*screen->mapService(), {}, "rad_de");
    auto tile = screen->tileForRow(screen->scrollView(), 0, 0, 0, false);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->contents(), app::MapImages::named(app::MapImages::kInvalidTile));
    screen->setCurrentGroup(nullptr);
    tile = screen->tileForRow(screen->scrollView(), 0, 0, 0, false);
    EXPECT_FALSE(tile->contents());
}

// What the system sends the screen when it should let go of its tile pictures: a shake of the
// device (to the window's first responder, the screen once it appeared) and a memory warning
// (to the controllers of the key window).
struct TileCacheEmptyingCase {
    const char* name;
    // A plain function pointer, so the lambdas given here cannot capture; all they need comes
    // through the device.
    void (*send)(Device& device);
};

class MapTileCacheEmptyingTest : public MapTilesTest, public ::testing::WithParamInterface<TileCacheEmptyingCase> {};

TEST_P(MapTileCacheEmptyingTest, EmptiesTheTileCache) {
    const auto [row, col] = visiblePlace();
    const auto key = OVMapViewController::tileKey("rad_de", frames[3], screen->currentZoomLevel(), col, row);
    ASSERT_TRUE(screen->cachedImageDescriptor(key)) << "the shown frame's tiles are cached";
    ASSERT_GT(screen->tileCacheCount(), 0u);
    // The shake goes to the first responder, so the case would prove nothing if that were not the
    // screen.
    ASSERT_EQ(device->window().firstResponder(), screen.get());
    GetParam().send(*device);
    EXPECT_EQ(screen->tileCacheCount(), 0u);
    EXPECT_FALSE(screen->cachedImageDescriptor(key));
    // The frame stays; asked again, its tiles are requested anew and cached again.
    EXPECT_EQ(screen->currentDtg(), 3);
    screen->tileForRow(screen->scrollView(), row, col, screen->currentZoomLevel(), true);
    settleTiles();
    auto again = screen->cachedImageDescriptor(key);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->image());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapTileCacheEmptyingTest,
    ::testing::Values(TileCacheEmptyingCase{"Shake", [](Device& device) { pf::ui::testing::TouchDriver(device.window()).shake(); }},
                      TileCacheEmptyingCase{"MemoryWarning",
                                            [](Device& device) {
                                                auto& application = pf::ui::Application::shared();
                                                application.setKeyWindow(device.windowPointer());
                                                application.didReceiveMemoryWarning();
                                                // The application object is shared by the whole
                                                // process, so the key window is taken back to keep
                                                // later tests from inheriting this device's window.
                                                application.setKeyWindow(nullptr);
                                            }}),
    [](const auto& info) { return std::string(info.param.name); });

struct VisibilityCase {
    const char* name;
    bool playing;
    int zoomDelta;
    std::optional<std::string> layer;
    int frame;  // index into the frames, -1 for an unknown time
    bool expected;
};

class MapTileVisibilityTest : public MapTilesTest, public ::testing::WithParamInterface<VisibilityCase> {};

// At rest the shown frame 3 is wanted; while playing it is the next one, frame 0. A request
// without a layer is wanted in both modes even with a time of 12345, which matches no frame, but
// its level must still be the current one.
TEST_P(MapTileVisibilityTest, AQueuedTileIsWantedOnlyForTheFramesInPlay) {
    const VisibilityCase& c = GetParam();
    const auto [row, col] = visiblePlace();
    if (c.playing) screen->startStopButtonPressed(nullptr);
    const std::optional<pf::Date> time =
        c.frame < 0 ? std::optional<pf::Date>(pf::Date(12345)) : std::optional<pf::Date>(frames[static_cast<std::size_t>(c.frame)]);
    auto r = request(screen->currentZoomLevel() + c.zoomDelta, c.layer, time, row, col);
    EXPECT_EQ(screen->isTileVisible(*screen->mapService(), r), c.expected);
    // A place off the screen is never wanted.
    auto away = request(screen->currentZoomLevel(), c.layer, time, row + 50, col + 50);
    EXPECT_FALSE(*screen->isTileVisible(*screen->mapService(), away));
    screen->stopAnimation();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MapTileVisibilityTest,
    ::testing::Values(VisibilityCase{"Current", false, 0, "rad_de", 3, true},
                      VisibilityCase{"OtherLevel", false, 1, "rad_de", 3, false},
                      VisibilityCase{"OtherLayer", false, 0, "sat_world", 3, false},
                      VisibilityCase{"OtherTime", false, 0, "rad_de", 1, false},
                      VisibilityCase{"Background", false, 0, std::nullopt, -1, true},
                      VisibilityCase{"PlayingNext", true, 0, "rad_de", 0, true},
                      VisibilityCase{"PlayingOther", true, 0, "rad_de", 1, false},
                      VisibilityCase{"PlayingOtherLevel", true, 1, std::nullopt, -1, false},
                      VisibilityCase{"PlayingBackground", true, 0, std::nullopt, -1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapTilesTest, ArrivalsForAnotherFrameOrLevelChangeNoTile) {
    const auto [row, col] = visiblePlace();
    app::MapTile* tile = screen->scrollView().getVisibleTileForRow(static_cast<std::uint64_t>(row), static_cast<std::uint64_t>(col));
    ASSERT_TRUE(tile);
    const auto shown = tile->contents();
    auto picture = std::make_shared<pf::Image>(*mapstest::TileSource::picture());
    // Each request differs from what is shown in one respect: the frame, the level or the layer.
    // Its loading mark must be cleared even though its picture is not used.
    for (auto stale : {request(screen->currentZoomLevel(), "rad_de", frames[1], row, col),
                       request(screen->currentZoomLevel() + 1, "rad_de", frames[3], row, col),
                       request(screen->currentZoomLevel(), "sat_world", frames[3], row, col)}) {
        stale->setImage(picture);
        stale->setIsLoading(true);
        screen->didLoadImageForImageDescriptor(stale);
        EXPECT_FALSE(stale->isLoading());
        EXPECT_EQ(tile->contents(), shown);
    }
    // The counterpart: with frame, level and layer all matching, the same picture does reach the
    // tile, so the checks above did not pass merely because arrivals are ignored.
    auto current = request(screen->currentZoomLevel(), "rad_de", frames[3], row, col);
    current->setImage(picture);
    screen->didLoadImageForImageDescriptor(current);
    EXPECT_EQ(tile->contents(), current->image());
}

TEST_F(MapTilesTest, ALevelChangeCancelsQueuedLoads) {
    // Without this the two places could be answered from the cache, and no new loads would be
    // queued to cancel.
    screen->emptyTileCache();
    const std::int64_t level = screen->currentZoomLevel();
    screen->tileForRow(screen->scrollView(), 0, 0, level, true);
    screen->tileForRow(screen->scrollView(), 0, 1, level, true);
    screen->resolutionWillChangeTo(screen->scrollView(), level + 1);
    EXPECT_EQ(screen->currentZoomLevel(), level + 1);
    pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*screen->mapService()); }, 15.0);
    EXPECT_FALSE(screen->mapService()->hasPendingDownloads());
    // The old level's requests never reach a tile.
    auto old = screen->cachedImageDescriptor(OVMapViewController::tileKey("rad_de", frames[3], level, 0, 0));
    // The level change leaves the old request in the cache under its old key; what keeps it off
    // the map is that it no longer counts as visible.
    ASSERT_TRUE(old);
    EXPECT_FALSE(*screen->isTileVisible(*screen->mapService(), old));
}

}  // namespace
