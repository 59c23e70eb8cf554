/*
 * Runs BackgroundFetch against a DataStore whose weather feed is a local FixtureServer, and checks
 * the result it reports and the notification it leaves. serve() sets what the feed answers next,
 * storeObservation() downloads that into the store and moves the clock on, fetch() performs one
 * background fetch and waits for its callback, and delivered() drains the loop before it reads the
 * notifications. The same feed answers both downloads, so a test has to store the old observation
 * before it serves the newer one.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "Veltrano/shell/lifecycle/BackgroundFetch.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/services/NotificationOptions.h"
#include "platform/services/NotificationSimulator.h"
#include "platform/services/UserNotificationCenter.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

using app::BackgroundFetch;
using app::DataStore;
using Result = BackgroundFetch::Result;
using testsupport::FixtureServer;

namespace {

// Members left out of a designated initializer keep these defaults: {.ww = 45} is served with rrr
// 0, ff 5 and ffg 8.
struct ObsValues {
    int ww = 2;
    double rrr = 0;
    int ff = 5;
    int ffg = 8;
};

// Fractions of a second are cut off by the cast. The offset is a literal because gmtime_r gives
// UTC; the result has 25 characters and fits the buffer with its terminator.
std::string isoUTC(double seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S+00:00", &tm);
    return text;
}

class BackgroundFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The feed is ready before the store exists, so a download that the store starts by itself
        // finds an answer.
        serve(now() - 1000, {});
        auto context = fakes_.context();
        context.settings.weatherHost = server_.baseURL();
        store_ = DataStore::create(std::move(context));
        // The store's own 300 s refresh would fetch beside the background fetch as the clock moves.
        store_->timer()->invalidate();
        // With permission granted, a notification that fails to appear in a test cannot be put
        // down to a missing authorization.
        notifications_.setAuthorization(pf::NotificationSettings::AuthorizationStatus::Authorized,
                                        pf::kNotificationAuthorizationAlert | pf::kNotificationAuthorizationSound |
                                            pf::kNotificationAuthorizationBadge);
    }
    void TearDown() override {
        // A download still running would otherwise finish while the fixture's members are being
        // destroyed.
        pf::RunLoop::main().runUntil([this] { return store_->weatherService()->pendingDownloadsCount() == 0; });
    }

    static double now() { return pf::Date::now().timeIntervalSince1970(); }

    // The feed answers one observation taken at `taken`.
    void serve(double taken, ObsValues values) {
        // The observation expires an hour after it was taken. The lid is the uid of the store's
        // current place, and std::to_string writes rrr with six decimals, so 0.11 goes out as
        // 0.110000.
        std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<weatherfeed lid=\"18228265\" mode=\"observation\">"
                           "<observation expires=\"" +
                           std::to_string(static_cast<long long>(taken + 3600)) + "\"><obs dtg=\"" + isoUTC(taken) +
                           "\" tt=\"3.5\" ff=\"" + std::to_string(values.ff) + "\" dd=\"240\" ffg=\"" +
                           std::to_string(values.ffg) + "\" rrr=\"" + std::to_string(values.rrr) +
                           "\" rrrh=\"1\" ww=\"" + std::to_string(values.ww) +
                           "\" symbol=\"2700000\"/></observation></weatherfeed>";
        server_.answer("/veltrano/WeatherServiceFeed.php",
                       FixtureServer::Answer{.body = body, .contentType = "application/xml"});
    }
    void failFeed() { server_.answer("/veltrano/WeatherServiceFeed.php", FixtureServer::Answer{.status = 500}); }

    // Stores an observation taken `age` seconds ago, then lets `stored` seconds pass.
    void storeObservation(double age, double stored) {
        // The store's own refresh may still be fetching after the clock moved.
        pf::RunLoop::main().runUntil([this] { return store_->weatherService()->pendingDownloadsCount() == 0; });
        serve(now() - age, {});
        std::optional<bool> done;
        vbase::WeatherService::sharedManager().updateWeatherFromServerForLocation(
            store_->cityObject(), [&](bool success, const pf::Error& error) {
                done = success;
                if (!success) ADD_FAILURE() << error.domain() << " " << error.code();
            });
        // The callback writes `done` by reference, so the loop has to run to the answer before
        // this function returns.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return done.has_value(); }));
        ASSERT_TRUE(*done);
        // From here the observation is age + stored seconds old and was downloaded `stored`
        // seconds ago: (1000, 500) gives 1500 and 500, both past the limits of 900 and 450.
        env_.clock().advance(stored);
    }

    // Performs one fetch and gives its result, or nothing if no answer came. The loop runs on
    // until idle after the first answer, so that a second call of the callback would show in
    // `calls`; the running flag must be down again by then.
    std::optional<Result> fetch() {
        std::optional<Result> result;
        int calls = 0;
        fetch_.perform(*store_, [&](Result r) {
            ++calls;
            result = r;
        });
        pf::RunLoop::main().runUntil([&] { return result.has_value(); });
        pf::RunLoop::main().runUntilIdle();
        EXPECT_LE(calls, 1);
        EXPECT_FALSE(fetch_.fetchingInBackground());
        return result;
    }

    // With expectOne the loop waits for the list to fill; an absence cannot be waited for, so
    // otherwise it is just drained. A list that already holds something ends the wait at once.
    std::vector<pf::UserNotification> delivered(bool expectOne) {
        if (expectOne) pf::RunLoop::main().runUntil([&] { return !notifications_.deliveredNotifications().empty(); });
        pf::RunLoop::main().runUntilIdle();
        return notifications_.deliveredNotifications();
    }
    // Counts since the server started, including the downloads of storeObservation(), so callers
    // compare two readings.
    std::size_t feedRequests() const {
        std::size_t count = 0;
        for (const auto& request : server_.requests())
            if (request.path == "/veltrano/WeatherServiceFeed.php") ++count;
        return count;
    }

    // Members are destroyed in reverse order, so the store goes before the server it talks to and
    // the fakes it was built with.
    testsupport::TestEnvironment env_;
    FixtureServer server_;
    shelltest::Fakes fakes_;
    std::shared_ptr<DataStore> store_;
    pf::NotificationSimulator notifications_;
    BackgroundFetch fetch_;
};

}  // namespace

// SetUp left the feed with a valid answer, so it is the lack of a stored observation that makes
// this fail.
TEST_F(BackgroundFetchTest, NoStoredObservationFails) { EXPECT_EQ(fetch(), Result::Failed); }

TEST_F(BackgroundFetchTest, AnUpdateNeedsBothAgesStrictlyPastTheirLimits) {
    struct Case {
        // Seconds since the observation was taken and since it was downloaded. 901/451 calls
        // storeObservation(450, 451); the other rows put one of the two exactly on its limit, 900
        // or 450, which is not enough.
        double age, stored;
        bool update;
    } cases[] = {{901, 451, true}, {900, 451, false}, {901, 450, false}};
    for (const auto& c : cases) {
        storeObservation(c.age - c.stored, c.stored);
        std::size_t before = feedRequests();
        // The feed still answers the observation that was just stored, so NewData stands for a
        // successful download, not for a newer observation.
        auto result = fetch();
        EXPECT_EQ(result, c.update ? Result::NewData : Result::NoData) << c.age << "/" << c.stored;
        EXPECT_EQ(feedRequests() - before, c.update ? 1u : 0u) << c.age << "/" << c.stored;
    }
}

TEST_F(BackgroundFetchTest, SignificantWeatherOfANewerObservationIsNotified) {
    store_->setNotificationCenterEnabled(true);
    storeObservation(1000, 500);
    // Taken 60 seconds ago against 1500 for the stored one, so this is the newer observation; ww
    // 45 makes it significant, but without a sound.
    serve(now() - 60, {.ww = 45});
    EXPECT_EQ(fetch(), Result::NewData);
    auto notifications = delivered(true);
    ASSERT_EQ(notifications.size(), 1u);
    const auto& content = notifications.front().request.content;
    EXPECT_EQ(content.categoryIdentifier, "WeatherUpdate");
    EXPECT_EQ(content.sound, pf::NotificationContent::Sound::None);
    EXPECT_FALSE(content.body.empty());
    ASSERT_TRUE(content.userInfo.count("lastObs"));
    // lastObs travels as a string, so the check looks for the quoted key in its text.
    EXPECT_NE(content.userInfo.at("lastObs").stringValue()->find("\"ww\""), std::string::npos);
    ASSERT_TRUE(content.userInfo.count("location"));
    EXPECT_EQ(content.userInfo.at("location").dictionary()->at("uid"), pf::Value(18228265));
}

TEST_F(BackgroundFetchTest, NotificationCentreSettingOffStillUpdates) {
    // The feed and ages are those of the test before, which does notify; the setting is the one
    // difference.
    store_->setNotificationCenterEnabled(false);
    storeObservation(1000, 500);
    serve(now() - 60, {.ww = 45});
    EXPECT_EQ(fetch(), Result::NewData);
    EXPECT_TRUE(delivered(false).empty());
}

TEST_F(BackgroundFetchTest, AFailedUpdateFailsWithoutANotification) {
    store_->setNotificationCenterEnabled(true);
    storeObservation(1000, 500);
    // Comes after storeObservation(), which needs a working feed for its own download.
    failFeed();
    EXPECT_EQ(fetch(), Result::Failed);
    EXPECT_TRUE(delivered(false).empty());
}

TEST_F(BackgroundFetchTest, NoNotificationWhenTheCurrentLocationChangedDuringTheUpdate) {
    store_->setNotificationCenterEnabled(true);
    storeObservation(1000, 500);
    serve(now() - 60, {.ww = 45});
    std::optional<Result> result;
    // Performed directly, because fetch() would wait for the end and leave no moment to change the
    // place while the download runs.
    fetch_.perform(*store_, [&](Result r) { result = r; });
    store_->setCityObject(shelltest::place(2950159, "Hamburg", 53.55, 10.0));
    pf::RunLoop::main().runUntil([&] { return result.has_value(); });
    // The download itself succeeded, so the result stays NewData; just the notice for the place
    // that is no longer current is dropped.
    EXPECT_EQ(result, Result::NewData);
    EXPECT_TRUE(delivered(false).empty());
}

TEST_F(BackgroundFetchTest, ASecondFetchWhileOneRunsAnswersNoDataAtOnce) {
    storeObservation(1000, 500);
    serve(now() - 60, {});
    std::optional<Result> first, second;
    fetch_.perform(*store_, [&](Result r) { first = r; });
    EXPECT_TRUE(fetch_.fetchingInBackground());
    fetch_.perform(*store_, [&](Result r) { second = r; });
    // Checked before the loop runs again, so the second answer must have come from within
    // perform().
    EXPECT_EQ(second, Result::NoData);
    // Turning the second call away must not clear the flag of the first, which is still
    // downloading.
    EXPECT_TRUE(fetch_.fetchingInBackground());
    pf::RunLoop::main().runUntil([&] { return first.has_value(); });
    EXPECT_EQ(first, Result::NewData);
    EXPECT_FALSE(fetch_.fetchingInBackground());
}

TEST_F(BackgroundFetchTest, SignificanceAndSoundFollowTheObservation) {
    // The rows with ww 30 isolate the other values: rrr has to exceed 0.1, ff or ffg has to exceed
    // 34. The remaining rows are significant through ww alone. Sound is a separate answer: ww 31,
    // 45 and 70 have none, while 30 has it even where nothing is significant.
    struct Case {
        ObsValues values;
        bool significant, sound;
    } cases[] = {
        {{.ww = 30, .rrr = 0.1, .ff = 34, .ffg = 34}, false, true},
        {{.ww = 30, .rrr = static_cast<double>(0.1f), .ff = 34, .ffg = 34}, false, true},  // as the store gives it
        {{.ww = 30, .rrr = 0.11, .ff = 34, .ffg = 34}, true, true},
        {{.ww = 30, .rrr = 0, .ff = 35, .ffg = 0}, true, true},
        {{.ww = 30, .rrr = 0, .ff = 0, .ffg = 35}, true, true},
        {{.ww = 45}, true, false},
        {{.ww = 31}, true, false},
        {{.ww = 70}, true, false},
        {{.ww = 71}, true, true},
    };
    for (const auto& c : cases) {
        // static_cast<double>(0.1f) is about 0.1000000015, so a plain double comparison with 0.1
        // would wrongly count the second row as significant.
        auto significance = BackgroundFetch::significanceOf(c.values.ww, c.values.rrr, c.values.ff, c.values.ffg);
        EXPECT_EQ(significance.significant, c.significant) << c.values.ww << " " << c.values.rrr;
        EXPECT_EQ(significance.sound, c.sound) << c.values.ww;
    }
}

TEST_F(BackgroundFetchTest, AStoredAmountCountsAsTheAmountThatWasStored) {
    store_->setNotificationCenterEnabled(true);
    struct Case {
        double rrr;
        bool notified;
    } cases[] = {{0.1, false}, {0.11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rrr);
        // The observation served last round was 60 seconds old; now it is at least 2060, so the
        // one that storeObservation() serves next, 1000 seconds old, is newer.
        env_.clock().advance(2000);  // the newest observation is old again
        storeObservation(1000, 500);
        // ww, ff and ffg sit at values that are not significant, which leaves the decision to rrr.
        serve(now() - 60, {.ww = 30, .rrr = c.rrr, .ff = 34, .ffg = 34});
        // Notifications pile up across the rounds, so the difference is what counts.
        const std::size_t before = notifications_.deliveredNotifications().size();
        EXPECT_EQ(fetch(), Result::NewData);
        EXPECT_EQ(delivered(c.notified).size() - before, c.notified ? 1u : 0u);
    }
}

TEST_F(BackgroundFetchTest, ANoticeWithoutTextIsNotPresented) {
    // Resources whose share text translates to nothing.
    const std::filesystem::path shipped = VELTRANO_RESOURCE_ROOT;
    const std::filesystem::path root = env_.sandbox() / "resources";
    std::filesystem::create_directories(root);
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        // Everything but the Veltrano directory is linked; that one is copied below because a file
        // in it changes, and the shipped resources must stay as they are.
        if (entry.path().filename() != "Veltrano") std::filesystem::create_directory_symlink(entry.path(), root / entry.path().filename());
    }
    std::filesystem::copy(shipped / "Veltrano", root / "Veltrano", std::filesystem::copy_options::recursive);
    {
        // Opened for appending, so the other strings remain; the block closes the stream and so
        // writes it out before the resources are read.
        std::ofstream strings(root / "Veltrano" / "en.lproj" / "Localizable.strings", std::ios::app);
        strings << "\n\"%@ %@: %@ %@. Wind:%@/%@. \" = \"\";\n";
    }
    pf::Environment::current().setResourceRoot(root);

    // The same steps lead to a notification with the shipped strings, so the empty text is what
    // holds it back here.
    store_->setNotificationCenterEnabled(true);
    storeObservation(1000, 500);
    serve(now() - 60, {.ww = 45});
    EXPECT_EQ(fetch(), Result::NewData);
    EXPECT_TRUE(delivered(false).empty());
}
