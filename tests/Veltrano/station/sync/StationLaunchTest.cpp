#include <gtest/gtest.h>

#include <algorithm>

#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/station/sync/NADeviceManager.h"
#include "platform/ui/app/Application.h"
#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "tests/Veltrano/station/StationWorld.h"

namespace {

using tools::StationService;

// The application launched over the world's store, its hosts the feed server's.
std::shared_ptr<app::AppDelegate> launch(stationtest::StationWorld& world, shelltest::AppFakes& fakes) {
    shelltest::registerTabStoryboards();
    auto neighbours = fakes.neighbours();
    neighbours.store = [&world] { return world.store; };
    auto delegate = std::make_shared<app::AppDelegate>(world.context().settings, neighbours);
    pf::ui::Application::shared().setDelegate(delegate);
    delegate->didFinishLaunchingWithOptions(pf::ui::Application::shared(), {});
    world.runUntil([] { return !app::NADeviceManager::sharedManager().isSyncing(); });
    world.settle();
    return delegate;
}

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
        shelltest::AppFakes fakes;
        auto delegate = launch(world, fakes);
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

}  // namespace
