/*
 * Checks which tiles a TiledLayer picks for a scale and a rectangle, and on which threads they are
 * drawn. A view that records its drawRect calls stands on such a layer: in a window, turning the
 * main run loop asks for the visible tiles and worker threads draw them, while a snapshot draws
 * them on the calling thread. Because drawRect may run on several threads at once, the list of
 * calls is shared under a mutex.
 */
#include "platform/ui/layer/TiledLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/view/Window.h"
#include "tests/support/ConcurrencyProbe.h"
#include "tests/support/Pixels.h"
#include "tests/support/Rendezvous.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Rect;
using pf::ui::Screen;
using pf::ui::TiledLayer;
using pf::ui::View;
using pf::ui::Window;

// A world map's background: a tiled layer of six levels from scale 1 to 32, tiles of 512 pixels,
// drawn at one pixel per point. Each drawRect writes down what it was asked for.
class MapBackground : public View {
public:
    struct Call {
        Rect rect;
        double scale;
        Rect clip;
        std::thread::id thread;
    };

    // makeLayer is static because it runs for the base class's argument, before this object's
    // members exist.
    MapBackground() : View(Rect{0, 0, 1024, 512}, makeLayer()) { setContentScaleFactor(1); }

    static std::shared_ptr<TiledLayer> makeLayer() {
        auto layer = std::make_shared<TiledLayer>();
        layer->setLevelsOfDetail(6);
        layer->setLevelsOfDetailBias(5);
        layer->setTileSize({512, 512});
        return layer;
    }

    void drawRect(const Rect& rect) override {
        pf::GraphicsContext* context = pf::GraphicsContext::current();
        probe.enter();
        // Waiting happens before the lock is taken. With the mutex held, the second drawing could
        // never arrive and both would hang.
        if (meet) meet->arriveAndWait();
        {
            std::lock_guard lock(mutex);
            calls.push_back({rect, context->ctm().xScale(), context->clipBoundingBox(), std::this_thread::get_id()});
        }
        context->setFillColor({0, 0.5, 0});
        context->fillRect(rect);
        probe.leave();
    }

    // Gives a copy, so a test can walk it while workers still append.
    std::vector<Call> recorded() {
        std::lock_guard lock(mutex);
        return calls;
    }

    std::mutex mutex;
    std::vector<Call> calls;
    testsupport::ConcurrencyProbe probe;
    testsupport::Rendezvous* meet = nullptr;
};

TEST(TiledLayerTest, LevelsOfDetailServeTheNextScaleUpWithinTheirRange) {
    const auto layer = MapBackground::makeLayer();
    layer->setBounds({0, 0, 1024, 512});
    const std::pair<double, double> cases[] = {{0.25, 1}, {1, 1}, {1.01, 2}, {2, 2}, {3, 4}, {4, 4}, {32, 32}, {100, 32}};
    for (const auto& [contentScale, level] : cases) EXPECT_EQ(layer->levelScaleFor(contentScale), level) << contentScale;
    // At scale 4 a tile of 512 pixels covers 128 points, so x 256 is column 2 and y 128 is row 1;
    // the edges at 384 and 256 bring in no neighbours.
    const auto tiles = layer->tilesFor({256, 128, 128, 128}, 4);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].row, 1);
    EXPECT_EQ(tiles[0].column, 2);
    EXPECT_EQ(tiles[0].rect, (Rect{256, 128, 128, 128}));
}

TEST(TiledLayerTest, AtZoomFourOnlyLevelTwoTilesAreDrawnSeveralAtOnceOnWorkerThreads) {
    testsupport::TestEnvironment env;
    auto window = std::make_shared<Window>(std::make_shared<Screen>(Rect{0, 0, 375, 667}, 2));
    auto map = std::make_shared<MapBackground>();
    testsupport::Rendezvous twoAtOnce(2);
    map->meet = &twoAtOnce;
    map->layer().setAnchorPoint({0, 0});
    // With anchor and centre at the origin the zoom grows from the window's top-left corner, which
    // shows the map from (0, 0).
    map->setCenter({0, 0});
    map->setTransform(pf::AffineTransform::scale(4, 4));  // zoomed in four times
    window->addSubview(map);

    pf::RunLoop::main().runUntilIdle();  // the window's pass asks for the tiles it shows
    auto& layer = static_cast<TiledLayer&>(map->layer());
    // A call is recorded before its fill, so two calls alone do not mean two finished tiles; the
    // pending count has to reach zero as well.
    EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return map->recorded().size() == 2 && layer.pendingTileCount() == 0; }));

    const auto calls = map->recorded();
    ASSERT_EQ(calls.size(), 2u);  // 375 × 667 points show 94 × 167 of the map: two tiles of 128
    std::set<std::thread::id> threads;
    for (const auto& call : calls) {
        EXPECT_EQ(call.scale, 4);
        EXPECT_EQ(call.rect.size(), (pf::Size{128, 128}));
        EXPECT_EQ(call.rect, call.clip);
        EXPECT_EQ(call.rect.x, 0);
        threads.insert(call.thread);
    }
    // The threads record in no fixed order, so the sum 0 + 128 is compared.
    EXPECT_EQ(calls[0].rect.y + calls[1].rect.y, 128);  // rows 0 and 1
    EXPECT_GE(map->probe.peak.load(), 2);
    EXPECT_EQ(threads.size(), 2u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
    for (const auto& tile : layer.tilesFor({0, 0, 90, 160}, 4)) EXPECT_TRUE(tile.image);

    map->meet = nullptr;
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(map->recorded().size(), 2u);  // kept: nothing is drawn again
    map->setNeedsDisplay();
    // The images are gone as soon as the view is marked, before the run loop turns again.
    for (const auto& tile : layer.tilesFor({0, 0, 90, 160}, 4)) EXPECT_FALSE(tile.image);
}

TEST(TiledLayerTest, ASnapshotDrawsTheTilesItLacksAtOnce) {
    auto map = std::make_shared<MapBackground>();
    const pf::Image picture = *pf::ui::snapshot(*map, 1);
    const auto calls = map->recorded();
    ASSERT_EQ(calls.size(), 2u);  // level 0: two tiles of 512 points side by side
    for (const auto& call : calls) {
        EXPECT_EQ(call.scale, 1);
        EXPECT_EQ(call.thread, std::this_thread::get_id());
    }
    // This pixel lies in the second tile; green 0.5 becomes 128 of 255.
    EXPECT_TRUE(testsupport::pixelNear(picture, 1000, 500, {0, 128, 0, 255}));
}

}  // namespace
