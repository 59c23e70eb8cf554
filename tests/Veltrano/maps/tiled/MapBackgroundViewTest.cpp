/*
 * Checks that the map's tiled background draws the right server tile in each square, and what it
 * shows when a tile is broken, refused or late. A fixture server supplies a menu whose base URL
 * points the service at it, so the service must have the menu before the view may draw. Tests then
 * serve coloured tiles, call draw() as the tiled layer would, and compare pixels and request
 * counts. Drawing waits on the calling thread for the download, up to the view's tile wait, which
 * is why gates, delays and threads appear in the later tests.
 */
#include "Veltrano/maps/tiled/MapBackgroundView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "Veltrano/maps/tiled/CATiledLayerX.h"
#include "Veltrano/maps/tiled/MapImages.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Gate.h"
#include "tests/support/Pixels.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServiceDelegate.h"
#include "tests/support/MapServiceIdle.h"

namespace {

using app::MapBackgroundView;
using testsupport::FixtureServer;

// A map service whose menu puts the background map below "/bg" of a fixture server that
// answers only the tiles a test serves.
class MapBackgroundViewTest : public ::testing::Test {
protected:
    MapBackgroundViewTest() {
        const std::string menu = "<MapService><Config version=\"3\" backgroundBaseURL=\"" + server.baseURL() +
                                 "/bg\"/><MapGroup id=\"radar\" name=\"Radar\" groupType=\"1\">"
                                 "<MapParameterDescriptor id=\"rad_t\" name=\"Radar\" baseURL=\"" + server.baseURL() +
                                 "/tiles/\" pattern=\"$lvl/$col/$row.png\"/></MapGroup></MapService>";
        server.answer("//MapService.php", FixtureServer::Answer{.body = menu, .contentType = "text/xml"});
        delegate->setPathFor<vbase::MapService>("");
        service->setServiceDelegate(delegate);
        // The flag is shared and atomic because the completion may run on another thread and must
        // still have something to write to if the wait below gives up first.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        service->startMapParameterMenuDownload([answered](std::optional<pf::Array>) { *answered = true; });
        // A constructor cannot use ASSERT, which returns from the function, so a missing menu is
        // recorded here and the test still runs on.
        EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return answered->load(); }));
        view->setMapService(service);
        // A long wait keeps a slow machine from leaving squares empty in tests that expect a
        // picture.
        view->setTileWait(std::chrono::milliseconds(5000));
    }
    ~MapBackgroundViewTest() override {
        // Downloads may still be under way when a test ends. The service comes to rest, and the
        // calls it queued on the main loop run, before the members they use are destroyed.
        pf::RunLoop::main().runUntil([this] { return testsupport::mapServiceIdle(*service); }, 15.0);
        pf::RunLoop::main().runUntilIdle();
    }

    static std::string path(int level, int column, int row) {
        // Column and row are padded to four digits: level 2, column 2, row 1 gives
        // /bg/level2/0002/tile_0001.jpg.
        return pf::format("/bg/level%d/%04d/tile_%04d.jpg", level, column, row);
    }
    static std::string jpeg(const pf::Color& colour) {
        const auto picture = pf::ImageRenderer({512, 512}, 1, true).image([&](pf::GraphicsContext& c) {
            c.setFillColor(colour);
            c.fillRect({0, 0, 512, 512});
        });
        // JPEG holds no alpha, so the picture is turned into RGB first. The coding is lossy, which
        // is why pixels are compared within a few steps and pure red is expected as 254.
        const auto bytes = picture->converted(pf::Image::PixelLayout::RGB8).jpegData(95);
        return std::string(bytes->begin(), bytes->end());
    }
    // A tile red on its left half and blue on its right.
    static std::string halves() {
        const auto picture = pf::ImageRenderer({512, 512}, 1, true).image([&](pf::GraphicsContext& c) {
            c.setFillColor({1, 0, 0});
            // The colours meet at 256, a multiple of the 8 and 16 pixel blocks of JPEG, so neither
            // bleeds into the other.
            c.fillRect({0, 0, 256, 512});
            c.setFillColor({0, 0, 1});
            c.fillRect({256, 0, 256, 512});
        });
        const auto bytes = picture->converted(pf::Image::PixelLayout::RGB8).jpegData(95);
        return std::string(bytes->begin(), bytes->end());
    }
    void serve(int level, int column, int row, const pf::Color& colour, double delay = 0) {
        server.answer(path(level, column, row), FixtureServer::Answer{.body = jpeg(colour), .contentType = "image/jpeg", .delay = delay});
    }
    // The same, held until `gate` opens.
    void serveOnceOpen(int level, int column, int row, const pf::Color& colour, const testsupport::Gate& gate) {
        server.answerOnceOpen(path(level, column, row), FixtureServer::Answer{.body = jpeg(colour), .contentType = "image/jpeg"}, gate);
    }
    std::size_t requestsTo(const std::string& target) const {
        std::size_t count = 0;
        for (const auto& request : server.requests()) count += request.path == target ? 1 : 0;
        return count;
    }
    std::size_t tileRequests() const {
        std::size_t count = 0;
        // rfind() with position 0 matches only at the start of the path, so the menu request is
        // not counted.
        for (const auto& request : server.requests()) count += request.path.rfind("/bg/", 0) == 0 ? 1 : 0;
        return count;
    }
    // The view's drawing of `rect` at drawing scale `scale`, as its tiled layer asks for it.
    pf::Image draw(const pf::Rect& rect, double scale) {
        return *pf::ImageRenderer(rect.size(), scale).image([&](pf::GraphicsContext& context) {
            // The shift moves the rectangle's corner to the picture's origin, and the clip tells
            // the view which part is wanted.
            context.translate(-rect.x, -rect.y);
            context.clipToRect(rect);
            // drawRect() receives no context, so it has to find this one as the current context;
            // the scope lasts until the drawing is done.
            const pf::GraphicsContext::CurrentScope current(context);
            view->drawRect(rect);
        });
    }

    testsupport::TestEnvironment env;
    FixtureServer server;
    // Takes the server's base URL, so the server must be declared before it.
    std::shared_ptr<testsupport::TestServiceDelegate> delegate = std::make_shared<testsupport::TestServiceDelegate>(server.baseURL());
    std::shared_ptr<vbase::MapService> service = std::make_shared<vbase::MapService>();
    std::shared_ptr<MapBackgroundView> view = std::make_shared<MapBackgroundView>("map", pf::Size{1024, 512});
};

TEST_F(MapBackgroundViewTest, TheLayerDrawsSixLevelsAtOnePixelPerPoint) {
    auto& layer = view->tiledLayer();
    EXPECT_EQ(layer.levelsOfDetail(), 6u);
    EXPECT_EQ(layer.levelsOfDetailBias(), 5);
    EXPECT_EQ(layer.tileSize(), (pf::Size{512, 512}));
    // This is 0.1 in single precision widened to double, so an exact comparison holds.
    EXPECT_EQ(layer.fadeDuration(), 0.10000000149011612);
    EXPECT_TRUE(view->isOpaque());
    EXPECT_EQ(view->contentScaleFactor(), 1.0);
    EXPECT_EQ(view->frame(), (pf::Rect{0, 0, 1024, 512}));
    EXPECT_EQ(view->imageName(), "map");
    // The level scale is the next power of two at or above the content scale, so a tile is shrunk
    // rather than stretched: 1.5 draws from 2, and 3 from 4. Six levels with a bias of 5 reach
    // from 1 to 32.
    for (const auto& [content, level] : std::vector<std::pair<double, double>>{{1, 1}, {1.5, 2}, {3, 4}, {32, 32}}) {
        EXPECT_EQ(layer.levelScaleFor(content), level);
    }
}

TEST_F(MapBackgroundViewTest, EachSquareIsTheServicesTileOfItsLevel) {
    serve(0, 0, 0, {1, 0, 0});
    serve(0, 1, 0, {0, 0, 1});
    serve(2, 2, 1, {0, 1, 0});
    serve(3, 5, 2, {1, 1, 0});
    const pf::Image one = draw({0, 0, 512, 512}, 1);
    EXPECT_TRUE(testsupport::pixelNear(one, 100, 100, {254, 0, 0, 255}, 6));
    EXPECT_EQ(tileRequests(), 1u) << "exactly one tile; an edge on the tile border touches no other";
    const pf::Image two = draw({0, 0, 1024, 512}, 1);
    EXPECT_TRUE(testsupport::pixelNear(two, 800, 100, {0, 0, 254, 255}, 6));
    EXPECT_EQ(requestsTo(path(0, 1, 0)), 1u);
    EXPECT_EQ(requestsTo(path(0, 0, 0)), 1u) << "the second draw took the first tile from the disk cache";
    // At scale 4 a square of 128 points is the level-2 tile at row 1, column 2.
    const pf::Image green = draw({256, 128, 128, 128}, 4);
    EXPECT_TRUE(testsupport::pixelNear(green, 256, 256, {0, 255, 1, 255}, 6));
    EXPECT_EQ(requestsTo(path(2, 2, 1)), 1u);
    // At scale 8 a tile covers 512 / 8 = 64 points, so x 320 is column 5 and y 128 is row 2 of
    // level 3.
    const pf::Image yellow = draw({320, 128, 64, 64}, 8);
    EXPECT_TRUE(testsupport::pixelNear(yellow, 10, 10, {255, 255, 0, 255}, 6));
    // Four different tiles were drawn, one of them twice, and the repeat added no request.
    EXPECT_EQ(tileRequests(), 4u);
}

TEST_F(MapBackgroundViewTest, ATileFillsThePartOfItsSquareThatTheClipLeaves) {
    server.answer(path(0, 0, 0), FixtureServer::Answer{.body = halves(), .contentType = "image/jpeg"});
    // The whole square: each half where it belongs.
    const pf::Image whole = draw({0, 0, 512, 512}, 1);
    EXPECT_TRUE(testsupport::pixelNear(whole, 100, 100, {254, 0, 0, 255}, 8));
    EXPECT_TRUE(testsupport::pixelNear(whole, 400, 100, {0, 0, 254, 255}, 8));
    // Only its right half asked for: the whole tile goes into that half.
    const pf::Image right = draw({256, 0, 256, 512}, 1);
    // The tile is squeezed to half its width, so its colours now meet at 128: pixel 40 is red and
    // pixel 200 is blue.
    EXPECT_TRUE(testsupport::pixelNear(right, 40, 100, {254, 0, 0, 255}, 8));
    EXPECT_TRUE(testsupport::pixelNear(right, 200, 100, {0, 0, 254, 255}, 8));
}

TEST_F(MapBackgroundViewTest, ABrokenTileShowsThePlaceholderAMissingOneNothing) {
    // An empty answer counts as a failed download; a body that is no picture is taken by the
    // service as a tile container, which counts nothing, so it draws nothing either.
    server.answer(path(0, 0, 0), FixtureServer::Answer{.body = "", .contentType = "image/jpeg"});
    server.answer(path(0, 1, 0), FixtureServer::Answer{.status = 404, .body = "no such tile"});
    server.answer(path(1, 0, 0), FixtureServer::Answer{.body = "not a picture", .contentType = "image/jpeg"});
    const pf::Image broken = draw({0, 0, 512, 512}, 1);
    const auto placeholder = app::MapImages::named(app::MapImages::kInvalidTileBackground);
    const auto expected = testsupport::pixelAt(*placeholder, 100, 100);
    EXPECT_TRUE(testsupport::pixelNear(broken, 100, 100, expected, 3));
    const pf::Image missing = draw({512, 0, 512, 512}, 1);
    // The fourth channel is alpha, and 0 means that nothing was painted on that pixel.
    EXPECT_EQ(testsupport::pixelAt(missing, 100, 100)[3], 0) << "status 400 or more draws nothing";
    EXPECT_EQ(testsupport::pixelAt(draw({0, 0, 256, 256}, 2), 100, 100)[3], 0) << "no picture, no count";
    // A square that failed is drawn again on the next request: nothing is remembered here.
    serve(0, 1, 0, {0, 0, 1});
    EXPECT_TRUE(testsupport::pixelNear(draw({512, 0, 512, 512}, 1), 100, 100, {0, 0, 254, 255}, 6));
}

TEST_F(MapBackgroundViewTest, OutlinesShowEachTileFourPixelsWide) {
    serve(1, 1, 0, {0, 0, 0});
    view->setAnnotates(true);
    // At scale 2 a tile covers 256 points, so x 256 is column 1. The outline's four pixels are two
    // points here: pixel 1 lies in it, pixel 6 beyond it.
    const pf::Image tile = draw({256, 0, 256, 256}, 2);
    EXPECT_TRUE(testsupport::pixelNear(tile, 1, 200, {255, 255, 255, 255}, 6)) << "the white edge";
    EXPECT_TRUE(testsupport::pixelNear(tile, 6, 200, {0, 0, 0, 255}, 6)) << "four pixels, not more";
}

TEST_F(MapBackgroundViewTest, ATwinRequestWaitsForTheSameDownload) {
    // The answer takes 0.3 seconds, so the second thread asks while the first one's download is
    // still running.
    serve(0, 0, 0, {1, 0, 0}, 0.3);
    std::atomic<int> drawn{0};
    auto drawOne = [&] {
        const pf::Image picture = draw({0, 0, 512, 512}, 1);
        if (testsupport::pixelAt(picture, 100, 100)[0] > 200) ++drawn;
    };
    std::thread a(drawOne);
    std::thread b(drawOne);
    // The main thread stands still in join(), so both drawings must finish without the main loop
    // turning.
    a.join();
    b.join();
    EXPECT_EQ(requestsTo(path(0, 0, 0)), 1u) << "one download serves both squares";
    EXPECT_EQ(drawn.load(), 2);
}

TEST_F(MapBackgroundViewTest, ATileThatComesAfterTheWaitIsDroppedSafelyAndDrawnNextTime) {
    testsupport::Gate gate;
    serveOnceOpen(0, 0, 0, {1, 0, 0}, gate);
    // With the gate shut no tile can come within 20 ms, so the timeout is certain and not a matter
    // of speed.
    view->setTileWait(std::chrono::milliseconds(20));
    const pf::Image early = draw({0, 0, 512, 512}, 1);
    EXPECT_EQ(testsupport::pixelAt(early, 100, 100)[3], 0) << "given up: the square stays empty";
    gate.open();
    // The completion now writes into the load the two shared, not into the finished call.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([this] { return testsupport::mapServiceIdle(*service); }, 10.0));
    view->setTileWait(MapBackgroundView::kTileWait);
    EXPECT_TRUE(testsupport::pixelNear(draw({0, 0, 512, 512}, 1), 100, 100, {254, 0, 0, 255}, 6));
    // The count stays at one through both drawings, so giving up the wait did not cancel the
    // download.
    EXPECT_EQ(requestsTo(path(0, 0, 0)), 1u) << "the late tile was kept on disk";
}

TEST_F(MapBackgroundViewTest, TheLayersThreadsDrawSeveralTilesAtOnce) {
    // The answers wait until two requests are in, so two drawing threads wait at once.
    testsupport::Gate gate;
    // At level 1 a tile covers 256 points, so the map of 1024 by 512 needs 4 columns and 2 rows,
    // eight tiles.
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 2; ++row) serveOnceOpen(1, column, row, {0.25 * column, 0.5, 0.5 * row}, gate);
    }
    auto window = std::make_shared<pf::ui::Window>(std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 2048, 1024}, 1));
    view->setTransform(pf::AffineTransform::scale(2, 2));
    // Scaled by two about its centre, the view fills the 2048 by 1024 window exactly, which puts
    // every level 1 tile on screen.
    view->setCenter({1024, 512});
    window->addSubview(view);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    pf::RunLoop::main().runUntilIdle();
    // Arrivals are counted while the gate is shut. Quick answers could come one after another and
    // never show two requests at the same time.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return gate.arrivals() >= 2; }));
    gate.open();
    // Eight requests alone are not enough, since the last tiles may still be drawing; the layer
    // must have none pending as well.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return tileRequests() >= 8 && view->tiledLayer().pendingTileCount() == 0; }, 15.0));
    EXPECT_GE(server.peakConcurrentRequests(), 2u) << "the drawing threads wait in parallel";
    const auto kept = view->tiledLayer().tilesFor({0, 0, 1024, 512}, 2);
    ASSERT_FALSE(kept.empty());
    for (const auto& tile : kept) EXPECT_TRUE(tile.image) << tile.row << "/" << tile.column;
    window->removeFromSuperview();
    view->removeFromSuperview();
}

TEST_F(MapBackgroundViewTest, ASnapshotDrawsOnTheMainThreadWithoutNeedingIt) {
    serve(0, 0, 0, {1, 0, 0}, 0.1);
    serve(0, 1, 0, {0, 0, 1}, 0.1);
    // The snapshot holds the main thread while it waits for each tile. A download that needed the
    // main loop to finish would run into the tile wait and leave the square empty.
    const auto picture = pf::ui::snapshot(*view, 1);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(testsupport::pixelNear(*picture, 100, 100, {254, 0, 0, 255}, 6));
    EXPECT_TRUE(testsupport::pixelNear(*picture, 900, 100, {0, 0, 254, 255}, 6));
}

}  // namespace
