#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/station/sync/NADeviceManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ReachabilitySimulator.h"
#include "tests/Veltrano/station/StationLaunch.h"

namespace {

using tools::StationService;

std::size_t stationLists(stationtest::StationWorld& world) {
    const auto paths = world.paths();
    return static_cast<std::size_t>(std::count(paths.begin(), paths.end(), StationService::kStationsPath));
}

TEST(StationLaunchTest, ALaunchSyncsALinkedAccountOnlyAndThePagesAskAgainOnline) {
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "not linked");
        stationtest::StationWorld world;
        world.store->setNetatmoEnabled(true);
        if (linked) {
            ASSERT_TRUE(world.signIn(*app::NAAPI::create()));
        }
        world.service().clearRequests();
        stationtest::LaunchedApp launched(world);
        EXPECT_EQ(stationLists(world), linked ? 1u : 0u);
        EXPECT_EQ(world.store->netatmoStations().size(), linked ? 2u : 0u);
        if (!linked) continue;

        // What a station page's pull asks for: one more list, now that the network is known.
        ASSERT_TRUE(app::AppDelegate::networkAvailable());
        world.service().clearRequests();
        app::NADeviceManager::sharedManager().fetchDevices();
        world.runUntil([] { return !app::NADeviceManager::sharedManager().isSyncing(); });
        EXPECT_EQ(stationLists(world), 1u);

        // A sign-out clears the keychain item, the records and the list.
        world.store->logoutNetatmoUser();
        EXPECT_FALSE(app::NAAPI::gUserAPI().hasAccountRelated());
        EXPECT_TRUE(world.store->netatmoStations().empty());
    }
}

// A station page's pull asks for the list only when it can be had, and once while one runs.
TEST(StationLaunchTest, APullAsksForTheListOnlyWhenEnabledSignedInAndOnline) {
    struct Case {
        const char* name;
        std::function<void(stationtest::StationWorld&)> arrange;
        std::size_t lists;
    };
    const Case cases[] = {
        {"all there", [](stationtest::StationWorld&) {}, 1},
        {"stations off", [](stationtest::StationWorld& world) { world.store->setNetatmoEnabled(false); }, 0},
        {"offline",
         [](stationtest::StationWorld&) {
             pf::ReachabilitySimulator::current()->setStatus("127.0.0.1", pf::Reachability::Status::NotReachable);
             pf::RunLoop::main().runUntilIdle();
         },
         0},
        {"signed out", [](stationtest::StationWorld&) { app::NAAPI::gUserAPI().logout(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stationtest::StationWorld world;
        world.store->setNetatmoEnabled(true);
        ASSERT_TRUE(world.signIn());
        stationtest::LaunchedApp launched(world);
        c.arrange(world);
        world.service().clearRequests();
        auto& manager = app::NADeviceManager::sharedManager();
        manager.fetchDevices();
        manager.fetchDevices();  // a second pull while the first runs adds nothing
        world.runUntil([&] { return !manager.isSyncing(); });
        world.settle();
        EXPECT_EQ(stationLists(world), c.lists);
    }
}

}  // namespace
