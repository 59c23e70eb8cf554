/*
 * Runs the picture feed from request to stored rows against a local server, with a virtual clock
 * and the application delegate's own queues. A load builds an address from place, type and user
 * defaults, registers its key, fetches the list and hands it to a parse operation, which writes
 * the rows and posts the update notice. The work is spread over server, transfer and parse
 * threads, so cases call settle() before they look at results. Later cases go in through the data
 * store and the player instead of the loader.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Veltrano/maps/player/OVPicXMLLoad.h"
#include "Veltrano/maps/player/PicParseOperation.h"
#include "Veltrano/maps/player/PictureFeedStarter.h"
#include "Veltrano/maps/player/PlayerNotifications.h"
#include "Veltrano/maps/player/PlayerViewController.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "Veltrano/shell/lifecycle/OVApplicationDelegate.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/maps/legacy/ImageList.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "VeltranoBaseFramework/data/meteodb/MeteoDB.h"
#include "VeltranoBaseFramework/data/meteodb/SQLiteConnection.h"
#include "VeltranoBaseFramework/data/meteodb/SQLiteStatement.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/URLSession.h"
#include "platform/net/URLSessionConfiguration.h"
#include "tests/Veltrano/shell/neighbours/ShellFakes.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/Gate.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/PictureListGenerator.h"

namespace {

using app::OVPicXMLLoad;
using app::PicParseOperation;
using testsupport::FixtureServer;

// 10 March 2026, 10:30 UTC.
constexpr double kNow = 1773138600;
// Serves both as the path the server answers and as the start of the addresses the query cases
// expect.
constexpr const char* kFeed = "/veltrano/imageFeed.php";

// The application's picture-feed facilities, with the indicator's changes written down.
class RecordingDelegate : public app::OVApplicationDelegate {
public:
    // Keeps the order of the calls, not just the last state, so a case can see one show per
    // started transfer and a single hide at the end.
    void setNetworkActivityIndicatorVisible(bool visible) override { indicator.push_back(visible); }
    std::vector<bool> indicator;
};

class PictureFeedTest : public ::testing::Test {
protected:
    // Sets the clock before the server can answer, because the generated list is dated by it. The
    // handler runs on the server's thread for each request: a handler set by setBroken() takes
    // over, otherwise a list of 4 observed and 2 forecast pictures is generated, with
    // precipitation radar if the query asks for it.
    PictureFeedTest() {
        env.clock().set(pf::Date(kNow));
        pf::VirtualClock* clock = &env.clock();
        server.answer(kFeed, [this, clock](const FixtureServer::Request& request) {
            if (const auto answer = brokenAnswer()) return answer(request);
            tools::PictureListGenerator::Request feed;
            feed.country = 49;
            feed.longitude = 13.4;
            feed.latitude = 52.5;
            feed.observed = 4;
            feed.forecast = 2;
            feed.precipitation = request.query.find("showPrecRadar=1") != std::string::npos;
            return FixtureServer::Answer{
                .body = tools::PictureListGenerator::document(feed, server.url("/player"), clock->now()),
                .contentType = "text/xml"};
        });
    }
    // Transfers and parses still under way use the delegate and the server, so they have to end
    // before the members are destroyed.
    ~PictureFeedTest() override { settle(); }

    OVPicXMLLoad::Setup setup() const { return {delegate, server.baseURL()}; }

    void load(const std::optional<std::string>& type, const vbase::LocationResult& location) {
        OVPicXMLLoad::loadWithObject(location, type, setup());
    }

    // Until every transfer and parse has ended and what they posted is out.
    void settle() {
        // Runs the main loop while waiting, since results are delivered there. Both locks are held
        // for one look, so the two lists are seen empty at the same moment. A failed ASSERT leaves
        // just this function, and the calling case goes on.
        ASSERT_TRUE(pf::RunLoop::main().runUntil([this] {
            std::lock_guard downloads(delegate->downloadOperationsMutex());
            std::lock_guard parses(delegate->parseOperations()->mutex);
            return delegate->downloadOperations().empty() && delegate->parseOperations()->operations.empty();
        }));
        // The lists can be empty while a posted notice still waits in the main loop, so the loop
        // is drained before a case counts notices.
        pf::RunLoop::main().runUntilIdle();
    }

    // Gives -1 when the query fails, so that a missing table or a bad condition is not taken for
    // the zero rows some cases expect. The default condition "1" is true for every row.
    static std::int64_t rows(const std::string& where = "1") {
        auto* db = vbase::MeteoDB::sharedManager().dbConnection();
        auto statement = vbase::SQLiteStatement::prepare(*db, "select count(*) from t_data_pics where " + where);
        return statement && statement->step() == SQLITE_ROW ? statement->columnInt64(0) : -1;
    }

    std::shared_ptr<vbase::LocationResult> berlin = shelltest::place(1, "Berlin", 52.52, 13.405);
    testsupport::TestEnvironment env;
    // Before the server, whose threads may still be answering with it until the server goes.
    std::mutex brokenMutex_;
    // Empty until a case sets it, and while it is empty the server generates the normal list.
    std::function<FixtureServer::Answer(const FixtureServer::Request&)> broken_;
    FixtureServer server;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    using Handler = std::function<FixtureServer::Answer(const FixtureServer::Request&)>;
    // The server's thread reads it while a case sets the next one.
    void setBroken(Handler handler) {
        std::lock_guard lock(brokenMutex_);
        broken_ = std::move(handler);
    }
    // Returns a copy, so the lock is free again before the handler runs. A handler that waits at a
    // gate or delays its answer would otherwise block the next setBroken().
    Handler brokenAnswer() {
        std::lock_guard lock(brokenMutex_);
        return broken_;
    }
};

TEST_F(PictureFeedTest, AddressesCarryTheQueryInTheFeedsOrder) {
    auto noPlace = shelltest::place(2, "Nowhere", 0, 0);
    noPlace->setLatitude(std::nullopt);
    noPlace->setLongitude(std::nullopt);
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    const std::string berlinAt = "?country=49&lon=13.4050&lat=52.5200&numImg=40";
    struct Case {
        std::optional<std::int64_t> numProgImg;
        std::optional<std::string> type;
        std::shared_ptr<vbase::LocationResult> location;
        std::string query;
    };
    // The stored number of forecast pictures is doubled in the address, 3 becoming 6. A missing or
    // negative number becomes 0. Precipitation radar is asked for by its own type and also when no
    // type is given. A place without coordinates sends 0.0000 for both.
    const std::vector<Case> cases = {
        {3, "precradar", berlin, berlinAt + "&numProgImg=6&quality=highres&showPrecRadar=1"},
        {3, std::nullopt, berlin, berlinAt + "&numProgImg=6&quality=highres&showPrecRadar=1"},
        {std::nullopt, "radar", berlin, berlinAt + "&numProgImg=0&quality=highres"},
        {-1, "satellit", berlin, berlinAt + "&numProgImg=0&quality=highres"},
        {2, "radar", noPlace, "?country=49&lon=0.0000&lat=0.0000&numImg=40&numProgImg=4&quality=highres"},
    };
    for (const Case& c : cases) {
        // The defaults keep their value from one case to the next, so the case for a missing
        // number has to remove the key.
        if (c.numProgImg)
            defaults.setInteger(*c.numProgImg, OVPicXMLLoad::kNumProgImgKey);
        else
            defaults.removeObjectForKey(OVPicXMLLoad::kNumProgImgKey);
        const std::size_t before = server.requests().size();
        load(c.type, *c.location);
        // Several cases share the key "49_radar", and a load whose key is still running would send
        // nothing.
        settle();
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), before + 1) << c.query;
        EXPECT_EQ(requests.back().path + "?" + requests.back().query, kFeed + c.query);
    }
    // Hosts other than https (or http to this machine) get no address at all.
    EXPECT_FALSE(OVPicXMLLoad::addressForLocation(*berlin, "radar", "http://pictures.example"));
    EXPECT_FALSE(OVPicXMLLoad::addressForLocation(*berlin, "radar", "file:///etc"));
    // Finding the text at position 0 means the address starts with it. The host's trailing slash
    // must not be doubled.
    EXPECT_EQ(OVPicXMLLoad::addressForLocation(*berlin, "radar", "https://pictures.example/").value().rfind(
                  "https://pictures.example/veltrano/imageFeed.php?country=49&", 0),
              0u);
}

TEST_F(PictureFeedTest, ARequestOfARunningKeyStartsNothing) {
    // Held until released, so that the first transfer is still running.
    testsupport::Gate release;
    // The handler holds its own waiter by value. The answer of 500 ends the transfers without
    // anything to parse.
    setBroken([wait = release.waiter()](const FixtureServer::Request&) {
        wait();
        return FixtureServer::Answer{.status = 500};
    });
    // Six loads make four keys, because a key is the country, an underscore and the type, and
    // repeated keys are turned away. A load without a type runs as "49_" and does not occupy
    // "49_precradar", although it asks for precipitation radar too.
    load("radar", *berlin);
    load("radar", *berlin);
    load(std::nullopt, *berlin);
    load(std::nullopt, *berlin);
    load("satellit", *berlin);
    auto elsewhere = shelltest::place(3, "Wien", 48.2, 16.37);
    elsewhere->setCountry(43);
    load("radar", *elsewhere);
    EXPECT_TRUE(delegate->downloadOperationsContains("49_radar"));
    EXPECT_TRUE(delegate->downloadOperationsContains("49_"));
    EXPECT_TRUE(delegate->downloadOperationsContains("43_radar"));
    EXPECT_FALSE(delegate->downloadOperationsContains("49_precradar"));
    {
        // The inner scope gives the lock back before settle() takes the same one.
        std::lock_guard lock(delegate->downloadOperationsMutex());
        EXPECT_EQ(delegate->downloadOperations().size(), 4u);
    }
    release.open();
    settle();
    EXPECT_EQ(server.requests().size(), 4u);
    EXPECT_FALSE(delegate->downloadOperationsContains("49_radar"));
    // Shown once per start, hidden once the last one ended.
    EXPECT_EQ(delegate->indicator, (std::vector<bool>{true, true, true, true, false}));

    // A place without a country asks nothing.
    auto stateless = shelltest::place(4, "Sea", 54, 5);
    stateless->setCountry(std::nullopt);
    load("radar", *stateless);
    settle();
    EXPECT_EQ(server.requests().size(), 4u);
}

TEST_F(PictureFeedTest, AFailedAnswerWritesAndAnnouncesNothing) {
    // A session whose limits a test can reach: a second for the whole transfer, 2 KB of body.
    auto configuration = pf::URLSessionConfiguration::defaultSessionConfiguration();
    configuration.setTimeoutIntervalForRequest(1);
    configuration.setMaximumBodySize(2048);
    const auto limited = pf::URLSession::sessionWithConfiguration(configuration);
    // The list has to be larger than the 2048 bytes the limited session accepts. The assertion
    // below makes sure of it, as a smaller list would pass the limit and be written.
    tools::PictureListGenerator::Request large;
    large.country = 49;
    large.observed = 40;
    large.forecast = 24;
    const std::string complete = tools::PictureListGenerator::document(large, server.url("/player"), env.clock().now());
    ASSERT_GT(complete.size(), 2048u);
    struct Case {
        const char* what;
        FixtureServer::Answer answer;
        bool noConnection;
        std::shared_ptr<pf::URLSession> session = nullptr;
    };
    // The flag separates two kinds of failure. A bad status, a broken-off body, an exceeded limit
    // or a timeout counts as no connection. An answer that arrives complete but is no readable
    // list ends silently. "Cut off" announces 4000 bytes and sends far fewer, and "timed out"
    // delays for 3 seconds against a limit of 1.
    const std::vector<Case> cases = {
        {"server error", {.status = 500, .body = "<mapfeed><radar baseurl=\"x\"></radar></mapfeed>"}, true},
        {"not found", {.status = 404}, true},
        {"broken XML", {.body = "<mapfeed><radar baseurl=\"http://x\"><img src=\"a.png\" area=\"49\""}, false},
        {"no XML", {.body = "radar pictures"}, false},
        {"empty", {.body = ""}, false},
        {"cut off", {.body = "<mapfeed><radar>", .announcedLength = 4000}, true},
        {"over the body limit", {.body = complete, .contentType = "text/xml"}, true, limited},
        // Last: the held answer keeps the server's connection until its delay is over.
        {"timed out", {.body = complete, .contentType = "text/xml", .delay = 3}, true, limited},
    };
    for (const Case& c : cases) {
        // By value: the held answer is still being sent after its case has gone.
        setBroken([answer = c.answer](const FixtureServer::Request&) { return answer; });
        // The counters are made anew for each case and start at zero, while the delegate is shared
        // and needs its record cleared.
        shelltest::NoticeCounter updated(app::PictureConfigUpdatedNotification);
        shelltest::NoticeCounter noConnection(app::NoConnectionPlayerNotification);
        delegate->indicator.clear();
        OVPicXMLLoad::loadWithObject(*berlin, "radar", {delegate, server.baseURL(), c.session});
        settle();
        EXPECT_EQ(rows(), 0) << c.what;
        EXPECT_EQ(updated.count, 0) << c.what;
        EXPECT_EQ(noConnection.count, c.noConnection ? 1 : 0) << c.what;
        // The indicator has to go off after a failure as well, and the key has to be freed, or the
        // next case's load would be refused.
        EXPECT_EQ(delegate->indicator, (std::vector<bool>{true, false})) << c.what;
        EXPECT_FALSE(delegate->downloadOperationsContains("49_radar")) << c.what;
    }
    // Nobody listening: the transfer fails, the loader goes all the same.
    shelltest::NoticeCounter noConnection(app::NoConnectionPlayerNotification);
    OVPicXMLLoad::loadWithObject(*berlin, "radar", {delegate, "http://127.0.0.1:9"});
    settle();
    EXPECT_EQ(noConnection.count, 1);
    EXPECT_EQ(rows(), 0);
}

TEST_F(PictureFeedTest, ACompleteFeedIsWrittenAndAnnouncedOnceOnTheMainThread) {
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> threads;
    // Collects one thread id per notice, so the size shows how often it was posted and the entry
    // shows where it arrived.
    auto token = pf::NotificationCenter::defaultCenter().addObserver(
        app::PictureConfigUpdatedNotification, nullptr,
        [&](const pf::Notification&) { threads.push_back(std::this_thread::get_id()); });
    // A load without a type makes the server include precipitation radar, so this one answer
    // carries all the kinds counted below.
    app::PictureFeedStarter starter(setup());
    starter.loadWithObject(*berlin, std::nullopt);
    settle();
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0], mainThread);
    // 4 observed and 2 forecast pictures of both radar kinds, 4 satellite pictures of the region.
    EXPECT_EQ(rows("type = 'radar' and loadedWithCountry = 49"), 4);
    EXPECT_EQ(rows("type = 'progradar' and loadedWithCountry = 49"), 2);
    EXPECT_EQ(rows("type = 'precradar' and loadedWithCountry = 49"), 4);
    // Satellite pictures are stored under country 0 with their area, not under the country that
    // was asked for, so a count for 49 would miss them.
    EXPECT_EQ(rows("type = 'satellit' and loadedWithCountry = 0 and area = 'eu'"), 4);
    // Rows are stamped with the environment's clock, which stands at kNow, so no row may carry
    // another time.
    EXPECT_EQ(rows("insertdtg <> " + std::to_string(kNow)), 0);
}

TEST_F(PictureFeedTest, ParseOperationsOfOneKeyWaitOnceWhileTypelessOnesAlwaysQueue) {
    auto wien = shelltest::place(3, "Wien", 48.2, 16.37);
    wien->setCountry(43);
    // The data is empty because these checks are about identity and queueing, not about what a
    // parse writes.
    const auto op = [](auto location, std::optional<std::string> type) {
        return std::make_shared<PicParseOperation>(pf::Data{}, location, std::move(type));
    };
    EXPECT_TRUE(op(berlin, "radar")->isEqual(*op(berlin, "radar")));
    EXPECT_FALSE(op(berlin, "radar")->isEqual(*op(wien, "radar")));
    EXPECT_FALSE(op(berlin, "radar")->isEqual(*op(berlin, "satellit")));
    // Two operations without a type are never equal to each other, even for the same place, so
    // both may wait. Each still matches the key text "49_".
    EXPECT_FALSE(op(berlin, std::nullopt)->isEqual(*op(berlin, std::nullopt)));
    EXPECT_TRUE(op(berlin, "radar")->isEqual(std::string("49_radar")));
    EXPECT_TRUE(op(berlin, std::nullopt)->isEqual(std::string("49_")));

    // The queue runs one at a time: the first holds it while the others are offered.
    testsupport::Gate release;
    // Without this blocker the first radar operation could finish before the second is offered,
    // and the second would then be accepted.
    delegate->parseQueue()->addOperation(release.waiter());
    EXPECT_TRUE(PicParseOperation::enqueue(op(berlin, "radar"), *delegate));
    EXPECT_FALSE(PicParseOperation::enqueue(op(berlin, "radar"), *delegate));
    EXPECT_TRUE(PicParseOperation::enqueue(op(berlin, std::nullopt), *delegate));
    EXPECT_TRUE(PicParseOperation::enqueue(op(berlin, std::nullopt), *delegate));
    release.open();
    settle();
    // The key is free again once its operation has ended. The fixture's destructor waits for this
    // last one.
    EXPECT_TRUE(PicParseOperation::enqueue(op(berlin, "radar"), *delegate));
}

// Follows the whole round: the notice reaches the store, the store asks its picture loader, the
// feed is parsed into the database, and the store then reads its list from there.
TEST_F(PictureFeedTest, TheStoresRequestEndsInItsOwnListsAndOneNotice) {
    app::ShellContext context;
    context.pictureLoader = std::make_shared<app::PictureFeedStarter>(setup());
    context.application = delegate;
    // Nothing is expected to listen on these addresses, so the store's other loads fail and the
    // picture server's request count stays undisturbed.
    context.settings.weatherHost = "http://127.0.0.1:9";
    context.settings.warningHost = "http://127.0.0.1:9";
    context.settings.contentHost = "http://127.0.0.1:9";
    auto store = app::DataStore::create(std::move(context));
    store->setCityObject(berlin);
    settle();
    // Counting begins here, after settle(), so requests set off by choosing the city are not mixed
    // with the one the notice causes.
    const std::size_t before = server.requests().size();
    shelltest::NoticeCounter updated(app::PictureConfigUpdatedNotification);

    pf::NotificationCenter::defaultCenter().post(
        {app::NeedPictureConfigUpdateNotification, nullptr, {{app::kNotificationImgTypeKey, "precradar"}}});
    settle();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), before + 1);
    EXPECT_NE(requests.back().query.find("showPrecRadar=1"), std::string::npos);
    EXPECT_EQ(updated.count, 1);
    const auto list = store->availableImagesForCountry(49, "precradar").at("Descriptors").objectAs<vbase::ImageList>();
    ASSERT_TRUE(list);
    // The four observed pictures the server generates for precipitation radar.
    EXPECT_EQ(list->images().size(), 4u);
}

TEST_F(PictureFeedTest, APlayerWithoutPicturesAsksOnceAndShowsTheListTheFeedBrings) {
    app::ShellContext context;
    context.pictureLoader = std::make_shared<app::PictureFeedStarter>(setup());
    context.application = delegate;
    context.settings.weatherHost = "http://127.0.0.1:9";
    context.settings.warningHost = "http://127.0.0.1:9";
    context.settings.contentHost = "http://127.0.0.1:9";
    auto store = app::DataStore::create(std::move(context));
    store->setCityObject(berlin);
    settle();
    const std::size_t before = server.requests().size();

    // The player is created after the store has settled, so requests from index `before` onwards
    // come after it was set up.
    auto player = std::make_shared<app::PlayerViewController>();
    player->setStore(store);
    auto window = std::make_shared<pf::ui::Window>(std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 667}, 2));
    window->setRootViewController(std::make_shared<pf::ui::NavigationController>(player));
    window->makeKeyAndVisible();
    // Waits for a list with pictures in it, since the player may hold an empty list until the feed
    // has been parsed.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return player->iList() && !player->iList()->images().empty(); }));
    settle();
    // Counts requests without showPrecRadar. Loads without a type carry that parameter, so a
    // request lacking it was made for a named type other than precipitation radar.
    std::size_t typed = 0;
    for (std::size_t i = before; i < server.requests().size(); ++i)
        typed += server.requests()[i].query.find("showPrecRadar") == std::string::npos;
    EXPECT_GE(typed, 1u);  // the player's own request
    // With nothing stored yet the player fell back to satellite and keeps it; the feed's
    // satellite pictures of the region are what it shows, from the last one.
    EXPECT_EQ(player->imgType(), "satellit");
    EXPECT_EQ(player->iList()->images().size(), 4u);
    // Indices start at 0, so 3 is the last of the four pictures.
    EXPECT_EQ(player->currentPic(), 3);
    // Takes the player off the window while the store and the delegate it works with still exist.
    window->setRootViewController(nullptr);
}

}  // namespace
