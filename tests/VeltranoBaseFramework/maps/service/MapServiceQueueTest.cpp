/*
 * Checks the map service's operation queues and the state its instances share: how many operations
 * each queue runs side by side, that pending tile addresses live in one list per sandbox, and
 * where files lie below the caches folder. The width test parks operations on a shared future and
 * counts them with a probe. The other tests compare addresses of shared objects or look at the
 * file system.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "tests/VeltranoBaseFramework/maps/service/MapServiceFixture.h"
#include "tests/support/ConcurrencyProbe.h"

namespace {

using testsupport::MapServiceFixture;

class MapServiceQueueTest : public MapServiceFixture {};

TEST_F(MapServiceQueueTest, EachQueueRunsAsManyOperationsAsItsWidth) {
    struct Case {
        const char* name;
        pf::OperationQueue& queue;
        int width;
    };
    const Case cases[] = {
        {"imageQueueMap", service->imageQueueMap(), 2},
        {"imageQueueOverlay", service->imageQueueOverlay(), 2},
        {"productionLoadingQueue", service->productionLoadingQueue(), 2},
        {"menuLoadingQueue", service->menuLoadingQueue(), 1},
        {"menuGribLoadingQueue", service->menuGribLoadingQueue(), 1},
    };
    constexpr int kOperations = 5;
    for (const Case& c : cases) {
        testsupport::ConcurrencyProbe probe;
        std::promise<void> release;
        // Each operation captures its own copy of the shared future, so a single set_value
        // releases them together.
        std::shared_future<void> released = release.get_future().share();
        // Five operations exceed the widest queue in the table, so a queue that ran too many would
        // show it in the probe's peak.
        for (int i = 0; i < kOperations; ++i) {
            c.queue.addOperation([&probe, released] {
                probe.enter();
                released.wait();
                probe.leave();
            });
        }
        // Operations held at the gate fill every slot the queue has, and no more.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return probe.inFlight.load() == c.width; }, 15.0)) << c.name;
        // Held and waiting operations both count: with a width of 2, two are running, three wait,
        // and the count is still 5.
        EXPECT_EQ(c.queue.operationCount(), static_cast<std::size_t>(kOperations)) << c.name;
        release.set_value();
        // The operations refer to this round's probe by reference, so they must have finished
        // before it goes out of scope.
        c.queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(probe.peak.load(), c.width) << c.name;
    }
}

TEST_F(MapServiceQueueTest, AllInstancesShareOnePendingTileListThatANewInstanceEmpties) {
    auto& pending = service->sharedState().pendingImageDownloads;
    EXPECT_TRUE(pending.insert("http://tiles.example/a"));
    auto other = std::make_shared<vbase::MapService>();
    EXPECT_EQ(&other->sharedState().pendingImageDownloads, &pending);
    EXPECT_TRUE(pending.empty());

    // Tests and changes from many threads while instances come and go: one lock guards them all.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&pending, t] {
            for (int i = 0; i < 500; ++i) {
                // The thread number is part of the address, so no two threads use the same entry
                // and each removes what it inserted. The list therefore ends empty however the
                // emptying by new instances falls in between.
                const std::string address = "tile/" + std::to_string(t) + "/" + std::to_string(i);
                pending.insert(address);
                pending.contains(address);
                pending.erase(address);
            }
        });
    }
    for (int i = 0; i < 20; ++i) std::make_shared<vbase::MapService>();
    for (auto& thread : threads) thread.join();
    EXPECT_TRUE(pending.empty());
}

TEST_F(MapServiceQueueTest, ASandboxOfItsOwnStartsWithEmptySharedState) {
    service->sharedState().downloadSet.insert("rad_eu");
    // This second environment is current from here on, so the service made next finds other shared
    // state than the fixture's service.
    testsupport::TestEnvironment other;
    auto elsewhere = std::make_shared<vbase::MapService>();
    EXPECT_NE(&elsewhere->sharedState(), &service->sharedState());
    EXPECT_TRUE(elsewhere->sharedState().downloadSet.empty());
    EXPECT_EQ(vbase::MapService::downloadedBytesCount(), 0u);
}

TEST_F(MapServiceQueueTest, RootAndBackgroundLieUnderTheCachesFolder) {
    const auto root = env.sandbox() / "Library/Caches/de.orvenna.veltrano";
    EXPECT_EQ(vbase::MapService::getRootDirectory(), root);
    EXPECT_EQ(service->rootDir(), root);
    // Nothing to clear yet.
    EXPECT_FALSE(service->clearBackground());
    const auto tile = root / "map/level3/7/tile_1";
    const auto layerTile = root / "radar/level3/7/tile_1";
    // One file of the background map and one of a layer: clearing must take the whole map folder
    // and leave the layer's file.
    for (const auto& file : {tile, layerTile}) {
        ASSERT_FALSE(pf::FileManager::defaultManager().createDirectory(file.parent_path()));
        ASSERT_FALSE(pf::FileManager::defaultManager().writeAtomically(file, pf::Data{1}));
    }
    EXPECT_TRUE(service->clearBackground());
    EXPECT_FALSE(pf::FileManager::defaultManager().fileExists(root / "map"));
    EXPECT_TRUE(pf::FileManager::defaultManager().fileExists(layerTile));
}

}  // namespace
