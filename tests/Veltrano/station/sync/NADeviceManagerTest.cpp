/*
 * Runs the shared device manager against a scripted station service and checks what a sync leaves
 * in the store, which notifications it sends for each device and when a new sync is due. It also
 * covers failed answers, devices with incomplete data, a sign-out during a sync, and the hosts and
 * paths of the manager's location services. The usual path is to start a sync, pump the run loop
 * until the manager stops syncing, then read the store's station list and the service's request
 * log. The manager is reached through its shared accessor, while the store, service and clock
 * belong to the fixture's world.
 */
#include <gtest/gtest.h>

#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"
#include "VeltranoBaseFramework/data/search/GeoService.h"
#include "platform/foundation/RunLoop.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "Veltrano/station/records/NAUser.h"
#include "Veltrano/station/sync/NADeviceManager.h"
#include "tests/Veltrano/station/StationWorld.h"
#include "tools/feed-server/StationFixture.h"

namespace {

using app::NADeviceManager;
using stationtest::Notices;
using tools::StationFixture;
using tools::StationService;

// Every test starts enabled and signed in, with an empty request log. A test that signs out does
// so itself.
class NADeviceManagerTest : public ::testing::Test {
protected:
    // The requests made by the sign-in are dropped last, so that paths() later holds only what the
    // test itself caused.
    void SetUp() override {
        world_.store->setNetatmoEnabled(true);
        ASSERT_TRUE(world_.signIn());
        world_.service().clearRequests();
    }
    NADeviceManager& manager() { return NADeviceManager::sharedManager(); }
    // A sync ends on the run loop, not inside sync(), so the loop has to be pumped before the
    // store is read.
    void syncToEnd() {
        manager().sync();
        world_.runUntil([this] { return !manager().isSyncing(); });
    }
    // Keeps the order in which the notifications arrived, which lets a test compare order and
    // count at once. An id that is not a string becomes "", so it shows up as a mismatch instead
    // of being dropped.
    std::vector<std::string> devicesOf(const Notices& notices) {
        std::vector<std::string> ids;
        for (const auto& info : notices.userInfos) ids.push_back(info.at("deviceId").stringValue().value_or(""));
        return ids;
    }

    stationtest::StationWorld world_;
};

TEST_F(NADeviceManagerTest, ASyncListsEveryStationAndTellsEachDevice) {
    Notices updated(app::NADataWasUpdatedNotification);
    EXPECT_TRUE(manager().needUpdate());
    manager().sync();
    // The second call comes while the first sync is still running and must add no request: the
    // path list below has exactly one entry.
    manager().sync();
    world_.runUntil([this] { return !manager().isSyncing(); });
    EXPECT_EQ(world_.paths(), (std::vector<std::string>{StationService::kStationsPath}));
    EXPECT_EQ(devicesOf(updated), (std::vector<std::string>{StationFixture::kPotsdamStation, StationFixture::kHamburgStation}));
    EXPECT_EQ(app::NAUser::globalUser().mail(), StationService::kAccountMail);

    const pf::Array& stations = world_.store->netatmoStations();
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(stations[0]["name"], pf::Value("Potsdam Garden"));
    EXPECT_EQ(stations[0]["deviceId"], pf::Value(StationFixture::kPotsdamStation));
    EXPECT_EQ(stations[0]["timezone"], pf::Value("Europe/Berlin"));
    // Positions pass through 32-bit floats.
    EXPECT_EQ(stations[0]["latitude"].numberValue(), static_cast<double>(52.3989f));
    EXPECT_EQ(stations[1]["longitude"].numberValue(), static_cast<double>(9.9921f));

    // The grid tile and the lookup fill in each station's place identifier and country.
    Notices favourites(app::OVFavoritesUpdated);
    world_.runUntil([this] {
        const pf::Array& now = world_.store->netatmoStations();
        // The size is tested first because it guards the two index accesses.
        return now.size() == 2 && !now[0]["country"].isNull() && !now[1]["country"].isNull();
    });
    for (const pf::Value& station : world_.store->netatmoStations()) {
        // A missing identifier reads as 0 and fails the comparison, so absent and zero are both
        // refused.
        EXPECT_GT(station["uid"].integerValue().value_or(0), 0) << station["name"].stringValue().value_or("");
        EXPECT_GT(station["country"].integerValue().value_or(0), 0) << station["name"].stringValue().value_or("");
    }
    // The grid tile is one download; the lookups may each fill in a country.
    ASSERT_GE(favourites.count(), 1u);
    for (const void* sender : favourites.senders) EXPECT_EQ(sender, &manager());

    EXPECT_FALSE(manager().needUpdate());
    // The list stays fresh for 300 seconds inclusive: at 300 no update is needed, at 301 one is.
    world_.env.clock().advance(300);
    EXPECT_FALSE(manager().needUpdate());
    world_.env.clock().advance(1);
    EXPECT_TRUE(manager().needUpdate());
}

TEST_F(NADeviceManagerTest, AFailedSyncRebuildsFromTheStoredListAndTellsTheFailure) {
    // A good sync comes first, so that the store holds two stations for the failed ones to fall
    // back on.
    syncToEnd();
    struct Case {
        const char* name;
        StationService::Answer answer;
    };
    // Two kinds of failure: an HTTP error, and a 200 answer that parses but has no "body".
    for (const Case& c : {Case{"server error", {500, R"({"error":{"code":11,"message":"Internal error"}})"}},
                          Case{"no body", {200, R"({"status":"ok"})"}}}) {
        SCOPED_TRACE(c.name);
        // 400 seconds is past the 300 second limit, so the last check of the case shows that a
        // failed sync restarts the waiting time too.
        world_.env.clock().advance(400);
        world_.service().scriptAnswers(StationService::kStationsPath, 1, c.answer);
        Notices failed(app::NADataUpdateFailedNotification);
        Notices updated(app::NADataWasUpdatedNotification);
        syncToEnd();
        // The failure is told once for each stored device, in list order, and the stored list
        // keeps its two entries.
        EXPECT_EQ(devicesOf(failed), (std::vector<std::string>{StationFixture::kPotsdamStation, StationFixture::kHamburgStation}));
        EXPECT_EQ(updated.count(), 0u);
        EXPECT_EQ(world_.store->netatmoStations().size(), 2u);
        EXPECT_FALSE(manager().needUpdate());
    }
}

TEST_F(NADeviceManagerTest, DevicesWithoutNameOrPositionAreNotListed) {
    // Positions are given as longitude, then latitude. A has no name, B has a latitude of 95,
    // beyond the 90 degree limit, and C has only one coordinate, so all three are left out. D has
    // an unknown time zone, which is no reason to drop it.
    world_.service().scriptAnswers(StationService::kStationsPath, 1, {200, R"({"body": {"devices": [
        {"_id": "A", "place": {"location": [13, 52], "timezone": "Europe/Berlin"}},
        {"_id": "B", "station_name": "Far", "place": {"location": [13, 95]}},
        {"_id": "C", "station_name": "Short", "place": {"location": [13]}},
        {"_id": "D", "station_name": "Fine", "place": {"location": [13, 52], "timezone": "Nowhere/Zone"}}
    ]}})"});
    syncToEnd();
    const pf::Array& stations = world_.store->netatmoStations();
    ASSERT_EQ(stations.size(), 1u);
    EXPECT_EQ(stations[0]["deviceId"], pf::Value("D"));
    // The unknown zone is replaced by the default one and is not stored as sent.
    EXPECT_EQ(stations[0]["timezone"], pf::Value(pf::TimeZone::defaultTimeZone().name()));
}

TEST_F(NADeviceManagerTest, ASignOutEmptiesTheListAndStopsTheSyncs) {
    syncToEnd();
    world_.service().clearRequests();
    manager().sync();
    // The sign-out comes while the sync is still running. Whatever that sync still does must not
    // fill the list again.
    world_.store->logoutNetatmoUser();
    world_.runUntil([this] { return !manager().isSyncing(); });
    EXPECT_TRUE(world_.store->netatmoStations().empty());
    world_.service().clearRequests();
    manager().sync();
    manager().fetchDevices();
    // Gives work queued by the two calls a chance to run, since a request sent late would
    // otherwise go unnoticed by the empty path check.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(world_.paths().empty());
    EXPECT_FALSE(manager().isSyncing());
}

TEST_F(NADeviceManagerTest, ItsLocationServicesAskTheHostsTheApplicationNames) {
    const app::AppSettings settings = world_.context().settings;
    struct Case {
        const char* name;
        const pf::Object* service;
        std::optional<std::string> server;
        std::optional<std::string> path;
    };
    // An object that is neither of the manager's services, for which both the host and the path
    // must be nullopt.
    const pf::Object other;
    const Case cases[] = {
        {"location identifiers", manager().locationService().get(), settings.locationIDHost, "/"},
        {"location search", manager().geoService().get(), settings.weatherHost, "/veltrano"},
        {"anything else", &other, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stops the test before a null service is dereferenced below.
        ASSERT_TRUE(c.service);
        EXPECT_EQ(manager().serverForService(*c.service), c.server);
        EXPECT_EQ(manager().pathForService(*c.service), c.path);
    }
}

// A tile that gives no station an identifier tells nobody; one that does tells once.
TEST_F(NADeviceManagerTest, TheGridTileTellsOfNewIdentifiersOnceWithTheManagerAsSender) {
    syncToEnd();
    world_.runUntil([this] {
        const pf::Array& now = world_.store->netatmoStations();
        return now.size() == 2 && !now[0]["uid"].isNull() && !now[1]["uid"].isNull();
    });
    // Lets notifications still under way go out before the listener is made, so that they are not
    // counted as the tile's.
    pf::RunLoop::main().runUntilIdle();
    Notices favourites(app::OVFavoritesUpdated);
    manager().downloadCompleteForService(*manager().locationService());
    EXPECT_EQ(favourites.count(), 0u);

    // A copy of the list: the stored one is only readable here, so the changed entries go back
    // through replaceNetatmoStations.
    pf::Array stations = world_.store->netatmoStations();
    for (pf::Value& station : stations) {
        pf::Dictionary entry = *station.dictionary();
        entry.erase("uid");
        station = pf::Value(std::move(entry));
    }
    world_.store->replaceNetatmoStations(stations);
    manager().downloadCompleteForService(*manager().locationService());
    // Both stations lost their identifier, yet there is one notification for the tile, not one for
    // each station.
    ASSERT_EQ(favourites.count(), 1u);
    EXPECT_EQ(favourites.senders[0], &manager());
    for (const pf::Value& station : world_.store->netatmoStations()) EXPECT_FALSE(station["uid"].isNull());
    manager().downloadCompleteForService(*manager().geoService());  // not the identifier service
    EXPECT_EQ(favourites.count(), 1u);
}

}  // namespace
