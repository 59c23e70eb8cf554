/*
 * Launches the application in a simulated world and counts how often the station service is asked
 * for its list. The tests go from the launch itself, through direct calls to the device manager,
 * to a pull on a weather page. Each sets up the account before launching, lets the launch finish
 * its own sync, clears the request log and only then triggers the request it wants to count. The
 * manager is shared, so a sync that is still running would affect the next count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Veltrano/forecast/common/ForecastStoryboard.h"
#include "Veltrano/forecast/page/WeatherPageStoryboard.h"
#include "Veltrano/forecast/page/WeatherViewController.h"
#include "Veltrano/shell/interface/PullToRefreshHeaderView.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/station/sync/NADeviceManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/ReachabilitySimulator.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "tests/Veltrano/forecast/ForecastPhone.h"
#include "tests/Veltrano/station/StationLaunch.h"

namespace {

using tools::StationService;

// Counts only requests for the list path, so other traffic of a launch does not disturb the
// numbers.
std::size_t stationLists(stationtest::StationWorld& world) {
    const auto paths = world.paths();
    return static_cast<std::size_t>(std::count(paths.begin(), paths.end(), StationService::kStationsPath));
}

TEST(StationLaunchTest, ALaunchSyncsALinkedAccountOnlyAndThePagesAskAgainOnline) {
    // The feature is enabled in both rounds, so the account alone decides whether the launch asks
    // for the list.
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked" : "not linked");
        stationtest::StationWorld world;
        world.store->setNetatmoEnabled(true);
        if (linked) {
            ASSERT_TRUE(world.signIn(*app::NAAPI::create()));
        }
        // Clears what the sign-in requested, leaving the launch's own requests to be counted.
        world.service().clearRequests();
        stationtest::LaunchedApp launched(world);
        EXPECT_EQ(stationLists(world), linked ? 1u : 0u);
        EXPECT_EQ(world.store->netatmoStations().size(), linked ? 2u : 0u);
        // Without an account there is nothing to fetch or sign out from, so this round ends here.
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
    // Each arrangement after the first takes away one condition: the setting, the network or the
    // account. Any one missing brings the expected number of lists from 1 to 0.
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
             // The change of status has to be delivered through the run loop before the pull is
             // made.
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
        // The arrangement comes after the launch, so the launch runs with everything available and
        // only the pulls meet the changed condition.
        c.arrange(world);
        world.service().clearRequests();
        auto& manager = app::NADeviceManager::sharedManager();
        manager.fetchDevices();
        manager.fetchDevices();  // a second pull while the first runs adds nothing
        world.runUntil([&] { return !manager.isSyncing(); });
        // Where no sync starts, the wait above returns at once. Settling leaves time for a stray
        // request to appear before the count.
        world.settle();
        EXPECT_EQ(stationLists(world), c.lists);
    }
}

// The pull on a station's own weather page reaches the service: the page asks for the list;
// a page of a place that is no station does not.
TEST(StationLaunchTest, AStationPagesPullAsksTheServiceForTheListThroughThePage) {
    stationtest::StationWorld world;
    world.store->setNetatmoEnabled(true);
    ASSERT_TRUE(world.signIn());
    stationtest::LaunchedApp launched(world);
    ASSERT_FALSE(world.store->netatmoStations().empty());
    const auto station = vbase::LocationResult::locationResultWithDict(*world.store->netatmoStations().front().dictionary());
    ASSERT_TRUE(station->isNetatmoStation());
    // Built a second time from the same dictionary, so the two places differ only in the device id
    // removed below.
    auto plain = vbase::LocationResult::locationResultWithDict(*world.store->netatmoStations().front().dictionary());
    plain->setDeviceId(std::nullopt);
    // The scenes have to be registered before the storyboard is asked to instantiate the page.
    app::WeatherPageStoryboard::registerScenes();
    for (const auto& place : {station, plain}) {
        SCOPED_TRACE(place->isNetatmoStation() ? "station" : "no station");
        auto page = pf::ui::Storyboard::named(app::ForecastStoryboard::kName)
                        ->instantiate<app::WeatherViewController>(app::WeatherViewController::kStoryboardIdentifier);
        ASSERT_TRUE(page);
        // The place and the store are set before the phone takes the page.
        page->setLocation(place);
        page->setStore(world.store);
        forecasttest::Phone phone(page);
        auto& manager = app::NADeviceManager::sharedManager();
        // Showing the page may itself start work, so that is finished before the log is cleared
        // and the pull is made.
        world.runUntil([&] { return !manager.isSyncing(); });
        world.settle();
        world.service().clearRequests();
        ASSERT_TRUE(page->refreshHeaderView());
        // Calls the page's own handler with its header, which takes the page's route to the
        // manager without simulating a drag.
        page->refreshHeaderDidTriggerRefresh(*page->refreshHeaderView());
        world.runUntil([&] { return !manager.isSyncing(); });
        world.settle();
        phone.settle();
        EXPECT_EQ(stationLists(world), place->isNetatmoStation() ? 1u : 0u);
    }
}

}  // namespace
