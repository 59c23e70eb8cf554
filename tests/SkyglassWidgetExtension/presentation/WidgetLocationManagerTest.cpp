/*
 * Checks when the widget's location manager asks for permission and what it passes on. Permission
 * cases run against the simulated device, while fixes and errors are handed directly to the
 * manager's callbacks. A fix reaches the handler, if one is set, and an error is printed.
 */
#include "SkyglassWidgetExtension/presentation/location/WidgetLocationManager.h"

#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/location/LocationSimulator.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::LocationAuthorizationStatus;

TEST(WidgetLocationManagerTest, AsksOnlyWhileTheUserHasNotDecided) {
    struct Case {
        LocationAuthorizationStatus status;
        int asks;
    };
    // Two managers are made per case, so an undecided user is asked twice, once for each manager,
    // and the other states give no prompt.
    for (const Case& c : {Case{LocationAuthorizationStatus::NotDetermined, 2}, Case{LocationAuthorizationStatus::Denied, 0},
                          Case{LocationAuthorizationStatus::Restricted, 0},
                          Case{LocationAuthorizationStatus::AuthorizedWhenInUse, 0}}) {
        testsupport::TestEnvironment environment;
        auto device = pf::LocationSimulator::current();
        device->setAuthorizationStatus(c.status);
        // Taken before the managers exist, so only the requests they cause are counted.
        const int before = device->promptRequests();
        auto first = widget::WidgetLocationManager::create();
        auto second = widget::WidgetLocationManager::create();
        pf::RunLoop::main().runUntilIdle();
        EXPECT_EQ(device->promptRequests() - before, c.asks) << static_cast<int>(c.status);
        // Creating a manager must not start location updates by itself.
        EXPECT_FALSE(first->locationManager()->isUpdatingLocation());
    }
}

TEST(WidgetLocationManagerTest, HandlerGetsTheNewestFixOnly) {
    testsupport::TestEnvironment environment;
    auto manager = widget::WidgetLocationManager::create();
    pf::LocationManager& platform = *manager->locationManager();
    manager->didUpdateLocations(platform, {});  // no handler, nothing
    std::vector<double> seen;
    manager->setHandler([&](const pf::Location& l) { seen.push_back(l.coordinate().latitude); });
    manager->didUpdateLocations(platform, {});
    // The list runs from oldest to newest: of latitudes 50 and 51 the handler gets 51, in a single
    // call. The empty list before it must not call the handler.
    manager->didUpdateLocations(platform, {pf::Location(pf::LocationCoordinate2D{50, 8}), pf::Location(pf::LocationCoordinate2D{51, 9})});
    EXPECT_EQ(seen, std::vector<double>{51});
    testing::internal::CaptureStdout();
    manager->didFailWithError(platform, pf::Error::withDescription("LocationError", 0, "The location is unknown."));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "The location is unknown.\n");
}

}  // namespace
