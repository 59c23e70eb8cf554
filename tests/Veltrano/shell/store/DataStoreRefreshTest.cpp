/*
 * Checks when DataStore asks the server for weather, and how it takes in changes to settings,
 * observations and favourites that arrive as notices. A FixtureServer plays the weather host and
 * records the requests, while the run loop is advanced by hand so that 300 seconds pass at once.
 * CloudFavoritesTest uses the same fixture and sends its changes from a simulated second device.
 * Notices are handled on the main run loop, so those tests let it run idle before they look.
 */
#include <gtest/gtest.h>

#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/services/KeyValueStore.h"
#include "platform/services/KeyValueStoreSimulator.h"
#include "platform/services/WatchSession.h"
#include "platform/services/WatchSimulator.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

using app::DataStore;
namespace keys = app::keys;
using shelltest::place;

namespace {

class DataStoreRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests only count requests, so a 404 is answer enough and no weather data gets
        // stored.
        server_.answer("/veltrano/WeatherServiceFeed.php", testsupport::FixtureServer::Answer{.status = 404});
        auto context = fakes_.context();
        // The host must be set before create, because the context is moved into the store.
        context.settings.weatherHost = server_.baseURL();
        store_ = DataStore::create(std::move(context));
    }
    void TearDown() override {
        // Let running downloads end before the server goes.
        pf::RunLoop::main().runUntil([this] { return store_->weatherService()->pendingDownloadsCount() == 0; });
    }

    // Only the feed path counts, so other requests to the server do not disturb the numbers.
    std::size_t feedRequests() const {
        std::size_t count = 0;
        for (const auto& request : server_.requests())
            if (request.path == "/veltrano/WeatherServiceFeed.php") ++count;
        return count;
    }
    // This waits for at least the given number. A test that allows no more than that has to check
    // feedRequests afterwards.
    bool waitForRequests(std::size_t count) {
        return pf::RunLoop::main().runUntil([&] { return feedRequests() >= count; });
    }
    // The refresh asks at once, so none is pending and none arrived means none was asked for.
    void expectNoRefresh(const char* when) {
        // Work that is already due runs first, so a timer that fired would have made its request
        // by the time of the checks.
        pf::RunLoop::main().runUntilIdle();
        EXPECT_EQ(store_->weatherService()->pendingDownloadsCount(), 0u) << when;
        // The count runs from the start of the test, so this helper fits only before the first
        // expected request.
        EXPECT_EQ(feedRequests(), 0u) << when;
    }
    void postApplication(const char* name) { pf::NotificationCenter::defaultCenter().post(name); }

    // The store is declared last and is therefore released before the server it talks to.
    testsupport::TestEnvironment env_;
    testsupport::FixtureServer server_;
    shelltest::Fakes fakes_;
    std::shared_ptr<DataStore> store_;
};

}  // namespace

TEST_F(DataStoreRefreshTest, TimerRefreshesTheCurrentLocationEvery300Seconds) {
    pf::RunLoop::main().advance(299);
    expectNoRefresh("before 300 s");
    // 299 seconds bring no request and one more does, which fixes the interval at 300.
    pf::RunLoop::main().advance(1);
    ASSERT_TRUE(waitForRequests(1));
    // The lid in the query is the uid of the start location.
    EXPECT_NE(server_.requests().front().query.find("lid=18228265"), std::string::npos);
}

TEST_F(DataStoreRefreshTest, TimerWaitsWhileTheUserScrolls) {
    {
        // The loop stays in tracking mode until the end of this block. The 310 seconds pass the
        // timer's due time, but it is held back and fires once the block is left, without more
        // time passing.
        auto tracking = pf::RunLoop::main().enterMode(pf::RunLoop::kTrackingMode);
        pf::RunLoop::main().advance(310);
        expectNoRefresh("while tracking");
    }
    pf::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(waitForRequests(1));
}

TEST_F(DataStoreRefreshTest, NoTimerInTheBackgroundAndOneAfterTwoForegrounds) {
    postApplication(pf::ApplicationDidEnterBackgroundNotification);
    EXPECT_FALSE(store_->timer());
    // Three full intervals pass, so a timer that was still running would show.
    pf::RunLoop::main().advance(900);
    expectNoRefresh("in the background");

    postApplication(pf::ApplicationWillEnterForegroundNotification);
    const auto timer = store_->timer();
    ASSERT_TRUE(timer);
    postApplication(pf::ApplicationWillEnterForegroundNotification);
    // The second notice must keep the running timer; a second one beside it would double the
    // requests.
    EXPECT_EQ(store_->timer(), timer);
    pf::RunLoop::main().advance(300);
    ASSERT_TRUE(waitForRequests(1));
    // The download is allowed to end before counting, so an extra request would be seen and the
    // exact check for one means something.
    pf::RunLoop::main().runUntil([this] { return store_->weatherService()->pendingDownloadsCount() == 0; });
    EXPECT_EQ(feedRequests(), 1u);
}

TEST_F(DataStoreRefreshTest, NeedMeteoUpdateAsksAtOnce) {
    pf::NotificationCenter::defaultCenter().post(app::NeedMeteoUpdateNotification);
    ASSERT_TRUE(waitForRequests(1));
}

TEST_F(DataStoreRefreshTest, SettingsChangeMirrorsUnitsToTheSuiteAndTheWatch) {
    pf::WatchSimulator watch;
    watch.setPaired(true);
    watch.setWatchAppInstalled(true);
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setInteger(2, keys::kTemperature);
    defaults.setInteger(3, keys::kWind);
    defaults.setBool(true, keys::kAnalyticsDisabled);
    // The values are mirrored in answer to this notice, so it is posted after all three are
    // written.
    pf::NotificationCenter::defaultCenter().post(app::OVUserDefaultsDidChangeNotification);

    auto& suite = pf::UserDefaults::suite(keys::kGroupSuite);
    EXPECT_EQ(suite.integerForKey(keys::kTemperature), 2);
    EXPECT_EQ(suite.integerForKey(keys::kWind), 3);
    EXPECT_TRUE(suite.boolForKey(keys::kAnalyticsDisabled));
    // Pressure and precipitation are not set here and still appear with the value 1, so the watch
    // gets the complete set of units and not just the changed ones.
    const pf::Dictionary expected{
        {"settings", pf::Dictionary{{"temperature", 2}, {"pressure", 1}, {"precipitation", 1}, {"wind", 3}}}};
    EXPECT_EQ(pf::WatchSession::defaultSession().applicationContext(), expected);
}

TEST_F(DataStoreRefreshTest, MergeOfAnotherLocationLeavesLastObsAlone) {
    auto& suite = pf::UserDefaults::suite(keys::kGroupSuite);
    // A recognisable value is planted, so that both leaving it alone and removing it can be seen.
    suite.setObject(pf::Dictionary{{"tt", 3}}, keys::kSuiteLastObs);
    pf::NotificationCenter::defaultCenter().post(app::OVMeteoContextDidMergeNotification, nullptr, {{"uid", 4711}});
    EXPECT_EQ(suite.dictionaryForKey(keys::kSuiteLastObs), (pf::Dictionary{{"tt", 3}}));
    // The current location's merge with nothing stored removes it.
    pf::NotificationCenter::defaultCenter().post(app::OVMeteoContextDidMergeNotification, nullptr, {{"uid", 18228265.0}});
    // The uid was posted as a floating-point number and still has to match the integer uid of the
    // current location.
    EXPECT_FALSE(suite.hasObjectForKey(keys::kSuiteLastObs));
}

namespace {

class CloudFavoritesTest : public DataStoreRefreshTest {
protected:
    // Writes as another device would. The returned error converts to false when the change went
    // through, which is why callers use ASSERT_FALSE.
    pf::Error changeRemote(pf::Value favorites, pf::KeyValueStore::ChangeReason reason) {
        pf::KeyValueStoreSimulator other;
        return other.changeFromOtherDevice({{"favorites", std::move(favorites)}}, reason);
    }
    std::vector<std::int64_t> localUids() const {
        std::vector<std::int64_t> uids;
        for (const auto& entry : store_->favoritesManager().favorites())
            uids.push_back(entry.dictionary()->at("uid").integerValue().value_or(-1));
        return uids;
    }
};

// A full dictionary form with uid, name and position, which the import accepts as a favourite.
pf::Value complete(std::int64_t uid, const std::string& name) { return place(uid, name, 50, 8)->asDict(); }

}  // namespace

TEST_F(CloudFavoritesTest, ImportByReason) {
    struct Case {
        const char* name;
        pf::KeyValueStore::ChangeReason reason;
        bool imported;
    };
    for (const Case& c : {Case{"server", pf::KeyValueStore::kServerChange, true},
                          Case{"initial sync", pf::KeyValueStore::kInitialSyncChange, true},
                          Case{"account", pf::KeyValueStore::kAccountChange, true}}) {
        // Every row starts again from the local list {1}. Ending with {2, 3} shows that the remote
        // list replaces the local one and is not merged with it.
        store_->favoritesManager().setFavorites({complete(1, "Local")});
        shelltest::NoticeCounter updated(app::OVFavoritesUpdated);
        ASSERT_FALSE(changeRemote(pf::Array{complete(2, "A"), complete(3, "B")}, c.reason)) << c.name;
        pf::RunLoop::main().runUntilIdle();
        EXPECT_EQ(updated.count, c.imported ? 1 : 0) << c.name;
        EXPECT_EQ(localUids(), (std::vector<std::int64_t>{2, 3})) << c.name;
    }
}

TEST_F(CloudFavoritesTest, EmptyOrInvalidRemoteKeepsTheLocalList) {
    store_->favoritesManager().setFavorites({complete(1, "Local")});
    shelltest::NoticeCounter updated(app::OVFavoritesUpdated);

    // An empty remote list is ignored without a notice, so it cannot wipe the local favourites.
    ASSERT_FALSE(changeRemote(pf::Array{}, pf::KeyValueStore::kServerChange));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(updated.count, 0);

    // Entries lacking what a favourite needs: announced, but the list stays.
    pf::Dictionary nameless{{"uid", 5}, {"latitude", 1.0}, {"longitude", 1.0}};
    ASSERT_FALSE(changeRemote(pf::Array{pf::Value(nameless), pf::Value("text")}, pf::KeyValueStore::kServerChange));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(updated.count, 1);
    EXPECT_EQ(localUids(), (std::vector<std::int64_t>{1}));

    // A value that is not a list is ignored like the empty one, so the count stays at 1.
    ASSERT_FALSE(changeRemote(pf::Value("no list"), pf::KeyValueStore::kServerChange));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(updated.count, 1);
}

TEST_F(CloudFavoritesTest, QuotaViolationAndUnknownReasonsChangeNothing) {
    store_->favoritesManager().setFavorites({complete(1, "Local")});
    // The store holds a valid list, so an import by mistake would show as uid 2 in the local
    // favourites.
    pf::KeyValueStore::defaultStore().setObject(pf::Array{complete(2, "A")}, "favorites");
    shelltest::NoticeCounter updated(app::OVFavoritesUpdated);
    // The notices are posted directly, because the reason is passed as a bare number: 2 for the
    // quota violation and 17 for one that is not known.
    for (const std::int64_t reason : {std::int64_t{2}, std::int64_t{17}}) {
        pf::NotificationCenter::defaultCenter().post(
            pf::KeyValueStore::kDidChangeExternallyNotification, &pf::KeyValueStore::defaultStore(),
            {{pf::KeyValueStore::kChangeReasonKey, reason}, {pf::KeyValueStore::kChangedKeysKey, pf::Array{"favorites"}}});
    }
    EXPECT_EQ(updated.count, 0);
    EXPECT_EQ(localUids(), (std::vector<std::int64_t>{1}));
    // Another store's notice is not ours.
    pf::NotificationCenter::defaultCenter().post(
        pf::KeyValueStore::kDidChangeExternallyNotification, nullptr,
        {{pf::KeyValueStore::kChangeReasonKey, 0}, {pf::KeyValueStore::kChangedKeysKey, pf::Array{"favorites"}}});
    EXPECT_EQ(updated.count, 0);
}
