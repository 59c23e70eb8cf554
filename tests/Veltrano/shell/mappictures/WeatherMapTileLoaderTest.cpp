/*
 * Drives the loader that turns a place into a small weather map picture, against local fixture
 * servers and a clock that the tests move by hand. One server answers for the menu and the frame
 * lists, another for the tile images. A request goes from menu to layer, from layer to frame list,
 * from the chosen frame to tiles, and ends in a delivery to the request's block and as a
 * notification, which the fixture records. Deliveries arrive through the main run loop, so a test
 * has to pump it before it checks results. The saved group choice lives in the process-wide user
 * defaults, so the fixture clears it before and after a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <thread>

#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/watch/WatchChannel.h"
#include "VeltranoBaseFramework/maps/frames/MapFrameListKeys.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuFeedParser.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "VeltranoBaseFramework/maps/service/MapServiceState.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "tests/Veltrano/maps/MapsWorld.h"
#include "tests/Veltrano/maps/screen/MapMenus.h"
#include "tests/support/Gate.h"
#include "tests/support/MapServiceIdle.h"

namespace {

using app::MapParameterImage;
using app::WeatherMapTileLoader;
using mapstest::areaXML;
using mapstest::frameListXML;
using mapstest::layerXML;
using testsupport::FixtureServer;

// The numbers are the north, west, south and east edges in degrees. A place at 52.5, 13.4 lies
// inside Germany and Europe but outside France, whose east edge is 8.2; the layer choice tests
// depend on that.
const std::string kGermany = areaXML("Germany", 55.1, 5.8, 47.2, 15.1);
const std::string kEurope = areaXML("Europe", 72, -12, 34, 35);
const std::string kWorld = areaXML("World", 85, -180, -85, 180);
const std::string kFrance = areaXML("France", 51.1, -5.2, 42.3, 8.2);

// The id doubles as the prefix, and the strings go in unescaped, so they must not hold quotes or
// markup characters. The layers argument may itself be a group, which is how a nested menu is
// built.
std::string group(const std::string& id, const std::string& name, const std::string& type, const std::string& layers) {
    return "<MapGroup id=\"" + id + "\" name=\"" + name + "\" groupType=\"" + type + "\" prefix=\"" + id + "\">" + layers +
           "</MapGroup>";
}

// The groups follow the Config element as they stand. An empty background is allowed and serves
// tests that stop at the choice of a layer and draw nothing.
std::string menuXML(const std::string& background, const std::string& groups) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MapService><Config version=\"3\" backgroundBaseURL=\"" + background +
           "\" ext=\".jpg\"/>" + groups + "</MapService>";
}

// The menu entries as the map service hands them on.
pf::Array parsed(const std::string& xml) {
    // Keeps the last result handed over. A failure is swallowed and leaves the menu empty, so a
    // document that cannot be parsed shows up as an empty array.
    class Consumer : public vbase::MapParserDelegate {
    public:
        pf::Array menu;
        void didFinishDownloadWithResult(const pf::Object&, const pf::Array& result) override { menu = result; }
        void didFailWithError(const pf::Object&, const pf::Error&) override {}
    };
    // Both objects are held here until the run loop has drained, so a result that arrives late in
    // this function still finds its receiver.
    auto parser = std::make_shared<vbase::MapMenuFeedParser>();
    auto consumer = std::make_shared<Consumer>();
    parser->setDelegate(consumer);
    parser->parseData(pf::Data(xml.begin(), xml.end()));
    // The result may be posted to the main run loop instead of being handed over inside parseData,
    // so the loop is drained before the menu is read.
    pf::RunLoop::main().runUntilIdle();
    return consumer->menu;
}

// Returns the raw text after the name, without percent-decoding, or an empty string when the name
// is absent. For "a=1&parameter=rad_de&b=2" and "parameter" the match is at 4, the value starts at
// 4 + 9 + 1 = 14 and the next ampersand is at 20, which gives the 6 characters "rad_de". Without a
// further ampersand the length becomes huge and substr stops at the end of the string.
std::string queryValue(const std::string& query, const std::string& name) {
    const auto at = query.find(name + "=");
    if (at == std::string::npos) return {};
    const auto start = at + name.size() + 1;
    return query.substr(start, query.find('&', start) - start);
}

// The placeholder does have an image; what tells it from a weather picture is that neither a layer
// nor a frame time comes with it.
bool isPlaceholder(const MapParameterImage& picture) { return picture.image && !picture.descriptor && !picture.dtg; }

// Gives each test its own world and loader. Members are built in the order declared, so the world
// stands before the loader is created, and the fixture lets go of them in reverse.
class WeatherMapTileLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A choice left by an earlier test in the same process would change which groups are
        // searched, so the test starts without one.
        pf::UserDefaults::standardUserDefaults().removeObjectForKey("premiumMapTileParameters");
        // Taken once. Tests that advance the clock do not change this value, so frames built
        // around it grow older as the clock moves on.
        now = world.env.clock().now();
        // Passing the loader as the sender limits the observer to notices of this fixture's
        // loader.
        token = pf::NotificationCenter::defaultCenter().addObserver(
            app::WeatherMapTileLoaderNotification, loader.get(), [this](const pf::Notification& notice) {
                const auto place = notice.userInfo.at(app::WeatherMapTileLoaderLocationKey).objectAs<vbase::LocationResult>();
                const auto image = notice.userInfo.at(app::WeatherMapTileLoaderMapImageKey).objectAs<app::MapParameterImageObject>();
                // A notice without an image object is still recorded, with an empty picture, so
                // the size of the list stays a true count of deliveries.
                notices.emplace_back(place, image ? image->picture : MapParameterImage{});
            });
    }
    void TearDown() override {
        // Waits for running requests to end, at most 15 seconds, because their notices write into
        // this fixture. The outcome is not checked, so a loader that stays busy does not fail the
        // test here.
        pf::RunLoop::main().runUntil([&] { return loader->idle(); }, 15);
        pf::UserDefaults::standardUserDefaults().removeObjectForKey("premiumMapTileParameters");
    }

    // The map host answers `menu` and, per layer, the frames given (404 for others).
    void serve(const std::string& menu, std::map<std::string, std::vector<pf::Date>> frames = {}) {
        // The menu and the frames are captured by value because the handler outlives this call and
        // answers later requests too.
        world.server.answer("//MapService.php", [this, menu, frames](const FixtureServer::Request& request) {
            // Counts menu and frame-list requests alike, so a test can tell from the difference
            // whether a frame list was asked for after the menu.
            ++mapServiceAsks;
            // A query with getParameters asks for the menu. Anything else is taken as a request
            // for the frame list of the layer named by its parameter field.
            if (request.query.find("getParameters") != std::string::npos)
                return FixtureServer::Answer{.body = menu, .contentType = "text/xml"};
            const std::string layer = queryValue(request.query, "parameter");
            const auto found = frames.find(layer);
            if (found == frames.end()) return FixtureServer::Answer{.status = 404, .body = "none"};
            return FixtureServer::Answer{.body = frameListXML(layer, found->second), .contentType = "text/xml"};
        });
        // The store is recreated only after the handler is in place, so the first request of the
        // new store already meets the right answer.
        pointMapsAt(world.server.baseURL());
    }
    // The host is part of the context a store is created from, so changing it means creating a new
    // store. The world's old store is released first, so that it does not hold two at once.
    void pointMapsAt(const std::string& host) {
        auto context = world.fakes.context();
        context.settings.mapHost = host;
        world.store.reset();
        world.store = app::DataStore::create(std::move(context));
    }
    // Ends with a slash because the layer id is expected right behind it, as in /maptiles/rad_de/;
    // the background base below has its own fixed last part.
    std::string tiles() const { return world.maps.baseURL() + "/maptiles/"; }
    std::string background() const { return world.maps.baseURL() + "/maptiles/background"; }

    // A request with a block, run until its delivery.
    std::optional<MapParameterImage> load(const std::shared_ptr<vbase::LocationResult>& place, pf::Size size = {150, 100}) {
        // Shared with the block, so an answer later than the wait finds its place still there.
        struct Answer {
            std::optional<MapParameterImage> picture;
            // Kept apart from the picture because an empty picture is also a valid answer: it is
            // what a duplicate request gets.
            bool given = false;
        };
        auto answer = std::make_shared<Answer>();
        loader->loadMapTileForLocation(place, size, [answer](std::optional<MapParameterImage> picture) {
            answer->picture = std::move(picture);
            answer->given = true;
        });
        // An EXPECT, since the ASSERT macros return without a value and cannot be used in a
        // function that returns one. After a timeout the caller receives an empty optional.
        EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return answer->given; }, 20)) << "no answer in 20 s";
        // The notification may be queued behind the block, so the loop is drained before
        // returning; callers count the recorded notices right afterwards.
        pf::RunLoop::main().runUntilIdle();
        return answer->picture;
    }
    // Matches by substring over the targets the tile server has been asked for since the world was
    // built, so earlier loads in the same test count too.
    std::vector<std::string> tileTargets(const std::string& part) const {
        std::vector<std::string> found;
        for (const std::string& target : world.maps.requestTargets())
            if (target.find(part) != std::string::npos) found.push_back(target);
        return found;
    }

    mapstest::MapsWorld world;
    std::shared_ptr<WeatherMapTileLoader> loader = WeatherMapTileLoader::create();
    // One entry per delivery in order of arrival, placeholders included. Duplicates add nothing
    // here.
    std::vector<std::pair<std::shared_ptr<vbase::LocationResult>, MapParameterImage>> notices;
    pf::NotificationToken token;
    // Atomic because the server's handler may run on another thread than the test that reads it.
    std::atomic<int> mapServiceAsks{0};
    pf::Date now;
    std::shared_ptr<vbase::LocationResult> berlin = mapstest::MapsWorld::berlin();
    // Lies inside the Germany rectangle like Berlin, so both places are served by rad_de, but it
    // has its own uid and therefore its own key.
    std::shared_ptr<vbase::LocationResult> hamburg = mapstest::MapsWorld::placeAt(2911298, "Hamburg", 53.55, 9.99, "Europe/Berlin");
};

// Both layers cover a place in Germany. The radar group comes first, so without a saved choice
// rad_de wins there, and sat_eu is reached when the radar group is not among the saved ones.
std::string radarMenu(const std::string& tiles, const std::string& background, const std::string& radarExtra = "") {
    return menuXML(background, group("radar", "Niederschlag", "1", layerXML("rad_de", kGermany, radarExtra, tiles)) +
                                   group("sat", "Wolken", "1", layerXML("sat_eu", kEurope, "", tiles)));
}

// The key uses the whole part of the uid, so 12.7 becomes {12}. A missing place and a place
// without uid both fall back to {0} and thereby share a key.
TEST_F(WeatherMapTileLoaderTest, KeysAreTheUidsIntegerValue) {
    EXPECT_EQ(WeatherMapTileLoader::keyForLocation(berlin.get()), "{18228265}");
    EXPECT_EQ(WeatherMapTileLoader::keyForLocation(nullptr), "{0}");
    auto none = mapstest::MapsWorld::placeAt(1, "None", 1, 1, "Europe/Berlin");
    none->setUid(std::nullopt);
    EXPECT_EQ(WeatherMapTileLoader::keyForLocation(none.get()), "{0}");
    none->setUid(vbase::Number(12.7));
    EXPECT_EQ(WeatherMapTileLoader::keyForLocation(none.get()), "{12}");
}

TEST_F(WeatherMapTileLoaderTest, TheRadarPictureOfAPlaceNamesItsGroupAndNewestFrame) {
    const auto frames = mapstest::framesAround(now, 4, 3);
    serve(radarMenu(tiles(), background()), {{"rad_de", frames}});
    bool onMain = false;
    std::optional<MapParameterImage> got;
    loader->loadMapTileForLocation(berlin, {150, 100}, [&](std::optional<MapParameterImage> picture) {
        onMain = pf::RunLoop::isMainThread();
        got = std::move(picture);
    });
    // Checked before the run loop turns: the key is taken inside the call itself, while the
    // picture is delivered later.
    ASSERT_TRUE(loader->isLoading("{18228265}"));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return got.has_value(); }, 20));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(onMain);
    ASSERT_TRUE(got->descriptor);
    EXPECT_EQ(got->descriptor->paramID(), "rad_de");
    EXPECT_EQ(got->descriptor->name(), "Niederschlag") << "the layer carries its group's name";
    // This layer is not a forecast, so the last frame of the list is the one drawn.
    EXPECT_EQ(got->dtg, frames.back());
    ASSERT_TRUE(got->image);
    EXPECT_EQ(got->image->width(), 300u) << "150 points at the screen's scale 2";
    EXPECT_FALSE(loader->isLoading("{18228265}"));
    ASSERT_EQ(notices.size(), 1u);
    // Comparing shared pointers checks identity: the notice carries the very place object that was
    // passed in, not an equal copy.
    EXPECT_EQ(notices[0].first, berlin);
    EXPECT_EQ(notices[0].second.image, got->image);
    // An opaque layer is drawn alone: no background tiles were asked for.
    EXPECT_TRUE(tileTargets("/maptiles/background").empty());
    EXPECT_FALSE(tileTargets("/maptiles/rad_de/").empty());
}

TEST_F(WeatherMapTileLoaderTest, ADuplicateGetsNothingAtOnceAndOnlyTheFirstDelivers) {
    serve(radarMenu(tiles(), background()), {{"rad_de", mapstest::framesAround(now, 2, 1)}});
    int firstAnswers = 0;
    // This request holds Berlin's key until its delivery, so the two Berlin requests that follow
    // it before the run loop turns are duplicates.
    loader->loadMapTileForLocation(berlin, {100, 100}, [&](std::optional<MapParameterImage> picture) {
        EXPECT_TRUE(picture);
        ++firstAnswers;
    });
    bool duplicateAnswered = false;
    loader->loadMapTileForLocation(berlin, {100, 100}, [&](std::optional<MapParameterImage> picture) {
        EXPECT_FALSE(picture);
        duplicateAnswered = true;
    });
    EXPECT_TRUE(duplicateAnswered) << "at once, on the calling thread";
    // A duplicate without a block has nobody to answer, and it must not raise a notice either.
    loader->loadMapTileForLocation(berlin, {100, 100});
    // Two records without uid share one key.
    auto first = mapstest::MapsWorld::placeAt(1, "A", 52, 13, "Europe/Berlin");
    auto second = mapstest::MapsWorld::placeAt(1, "B", 50, 9, "Europe/Berlin");
    // Both keys become {0}, so the second record counts as a duplicate of the first although the
    // two lie in different places.
    first->setUid(std::nullopt), second->setUid(std::nullopt);
    loader->loadMapTileForLocation(first, {100, 100});
    bool secondAnswered = false;
    loader->loadMapTileForLocation(second, {100, 100}, [&](std::optional<MapParameterImage> picture) {
        secondAnswered = !picture;
    });
    EXPECT_TRUE(secondAnswered);
    pf::RunLoop::main().runUntil([&] { return notices.size() == 2u; }, 20);
    // Draining after the second notice gives a wrongly accepted duplicate the chance to show up as
    // a third one.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(firstAnswers, 1);
    ASSERT_EQ(notices.size(), 2u) << "Berlin's first request and the first record without uid";
    // Five calls were made, three for Berlin and two for the records without uid. Duplicates are
    // not counted, which leaves two.
    EXPECT_EQ(loader->requests(), 2);
}

// A block may ask the loader again, also the block of a duplicate, which runs at once.
TEST_F(WeatherMapTileLoaderTest, ADuplicatesBlockMayCallBackIntoTheLoader) {
    serve(radarMenu(tiles(), background()), {{"rad_de", mapstest::framesAround(now, 2, 1)}});
    const std::string key = WeatherMapTileLoader::keyForLocation(berlin.get());
    loader->loadMapTileForLocation(berlin, {100, 100});
    std::vector<std::string> seen;
    loader->loadMapTileForLocation(berlin, {100, 100}, [&](std::optional<MapParameterImage> picture) {
        seen.push_back(picture ? "picture" : "nothing");
        // Berlin's first request is still running, so its key is still taken. These questions
        // would hang if the loader held a non-recursive lock while it called the block.
        seen.push_back(loader->isLoading(key) ? "loading" : "free");
        seen.push_back(loader->idle() ? "idle" : "busy");
        seen.push_back("requests " + std::to_string(loader->requests()));
        // A third request from inside the block is a duplicate too.
        loader->loadMapTileForLocation(berlin, {100, 100}, [&](std::optional<MapParameterImage> inner) {
            seen.push_back(inner ? "inner picture" : "inner nothing");
        });
    });
    // The list is complete without pumping the run loop, because both blocks ran inside the calls
    // that passed them. The inner entry is last since its request is made at the end of the outer
    // block.
    EXPECT_EQ(seen, (std::vector<std::string>{"nothing", "loading", "busy", "requests 1", "inner nothing"}));
    // A delivered picture's block may start the next request.
    std::optional<MapParameterImage> second;
    bool done = false;
    loader->loadMapTileForLocation(hamburg, {100, 100}, [&](std::optional<MapParameterImage> picture) {
        EXPECT_TRUE(picture);
        // The key is freed before the block runs. If it were freed afterwards, the request below
        // would be a duplicate and get nothing.
        EXPECT_FALSE(loader->isLoading(WeatherMapTileLoader::keyForLocation(hamburg.get())));
        loader->loadMapTileForLocation(hamburg, {100, 100}, [&](std::optional<MapParameterImage> again) {
            second = std::move(again);
            done = true;
        });
    });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return done; }, 20));
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->descriptor);
    EXPECT_EQ(second->descriptor->paramID(), "rad_de");
}

// The landed map service drops a menu request made while its client still starts one, so places
// asked before the first menu answer wait for the same answer.
TEST_F(WeatherMapTileLoaderTest, PlacesAskedBeforeTheFirstMenuAllGetTheirPictures) {
    serve(radarMenu(tiles(), background()), {{"rad_de", mapstest::framesAround(now, 2, 1)}});
    std::optional<MapParameterImage> fromWorker;
    // Requests may come from a thread other than the main one. Joining at once fixes the order:
    // Hamburg's request is accepted first, and Berlin's follows before the main loop has turned.
    std::thread worker([&] { loader->loadMapTileForLocation(hamburg, {120, 80}); });
    worker.join();
    loader->loadMapTileForLocation(berlin, {120, 80});
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return notices.size() == 2u; }, 20));
    // Two places share a single menu request. Had Berlin started its own, it would have been
    // dropped and the place left without a menu.
    EXPECT_EQ(loader->menuRequests(), 1);
    for (const auto& [place, picture] : notices) {
        ASSERT_TRUE(picture.descriptor) << place->name().value_or("");
        EXPECT_EQ(picture.descriptor->paramID(), "rad_de");
    }
}

TEST_F(WeatherMapTileLoaderTest, AMinuteWithoutMenuGivesThePlaceholderAndFreesTheKey) {
    // The server holds the menu back until the test lets it go.
    testsupport::Gate gate;
    // The waiter is captured by value, so the handler owns what it blocks on until the gate is
    // opened at the end of the test.
    world.server.answer("//MapService.php", [wait = gate.waiter()](const FixtureServer::Request&) {
        wait();
        return FixtureServer::Answer{.status = 503, .body = "late"};
    });
    pointMapsAt(world.server.baseURL());
    std::optional<MapParameterImage> got;
    loader->loadMapTileForLocation(berlin, {100, 100}, [&](std::optional<MapParameterImage> picture) { got = picture; });
    // The clock may move only once the request has reached the handler; otherwise the minute could
    // pass before there is a pending menu to wait for.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return gate.arrivals() > 0; }, 10));
    // The limit is 60 seconds with the end included: at 59.9 the place still waits, and another
    // 0.1 brings the placeholder.
    world.env.clock().advance(59.9);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(got);
    EXPECT_TRUE(loader->isLoading("{18228265}"));
    world.env.clock().advance(0.1);
    pf::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(got);
    EXPECT_TRUE(isPlaceholder(*got));
    EXPECT_FALSE(loader->isLoading("{18228265}"));
    gate.open();
    // Waits for the released request to run its course, so that a second delivery, if there were
    // one, would have been recorded before the count below.
    pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*world.service); }, 15.0);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(notices.size(), 1u) << "the late answer delivers nothing more";
}

TEST_F(WeatherMapTileLoaderTest, EveryPathWithoutPictureDeliversThePlaceholder) {
    // The layer covers the place, but its group is of type 2. That makes the group type the one
    // reason for the missing picture.
    const std::string fourthGroupOnly =
        menuXML(background(), group("a", "A", "2", layerXML("rad_de", kGermany, "", tiles())));
    struct Case {
        const char* what;
        std::string menu;
        double lat;
        double lon;
        pf::Size size;
    } cases[] = {
        {"at exactly (0, 0)", radarMenu(tiles(), background()), 0, 0, {100, 100}},
        {"latitude not a number", radarMenu(tiles(), background()), std::nan(""), 13, {100, 100}},
        {"a side of 0", radarMenu(tiles(), background()), 52.5, 13.4, {0, 100}},
        {"a negative side", radarMenu(tiles(), background()), 52.5, 13.4, {100, -1}},
        {"an infinite side", radarMenu(tiles(), background()), 52.5, 13.4, {INFINITY, 100}},
        {"a side above 2048", radarMenu(tiles(), background()), 52.5, 13.4, {2049, 100}},
        {"no layer covers the place", radarMenu(tiles(), background()), -33.9, 151.2, {100, 100}},
        {"no group of type 1", fourthGroupOnly, 52.5, 13.4, {100, 100}},
        {"no frame list (404)", radarMenu(tiles(), background()), 52.5, 13.4, {100, 100}},
        {"no menu (broken document)", "<MapService", 52.5, 13.4, {100, 100}},
    };
    // Each case takes the next uid, so the places have different keys and no case can be mistaken
    // for a duplicate of the one before.
    int uid = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.server.answer("//MapService.php", [menu = c.menu](const FixtureServer::Request& request) {
            if (request.query.find("getParameters") != std::string::npos)
                return FixtureServer::Answer{.body = menu, .contentType = "text/xml"};
            return FixtureServer::Answer{.status = 404, .body = "none"};
        });
        // The stored menu is kept up to five days: each case reads its own.
        world.env.clock().advance(6 * 86400);
        pointMapsAt(world.server.baseURL());
        auto place = mapstest::MapsWorld::placeAt(++uid, c.what, c.lat, c.lon, "Europe/Berlin");
        const auto got = load(place, c.size);
        // The answer must hold a value even without a picture. An empty optional would mean a
        // duplicate, not a failed request.
        ASSERT_TRUE(got);
        EXPECT_TRUE(isPlaceholder(*got));
        EXPECT_FALSE(loader->isLoading(WeatherMapTileLoader::keyForLocation(place.get())));
    }
    // Load drains the run loop after each answer, so one notice per case must have arrived by now,
    // those for invalid sizes and coordinates included.
    EXPECT_EQ(notices.size(), std::size(cases));
}

// A tile whose server refuses is told as failed, never as a finished download: the indicator its
// start raised comes down all the same.
TEST_F(WeatherMapTileLoaderTest, TilesThatFailLeaveNoActivityIndicator) {
    // Relies on nothing listening on this local port, so that tile connections are refused at once
    // instead of running into a timeout.
    const std::string refused = "http://127.0.0.1:1/maptiles/";
    serve(radarMenu(refused, refused + "background"), {{"rad_de", mapstest::framesAround(now, 4, 3)}});
    // Only checks that an answer came, not what it shows, since the point of the test is the
    // indicator.
    ASSERT_TRUE(load(berlin));
    // Tile downloads can end after the picture was delivered, so the indicator is checked once the
    // map service has come to rest.
    pf::RunLoop::main().runUntil([&] { return testsupport::mapServiceIdle(*world.service); }, 15.0);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(pf::ui::Application::shared().isNetworkActivityIndicatorVisible());
}

TEST_F(WeatherMapTileLoaderTest, RegionsFramesAndTheBackgroundFollowTheLayer) {
    // The side of the square region in degrees, which depends on the layer: 4 for rad_de, 16 for
    // sat_eu and 8 for tt_eu.
    struct Case {
        const char* id;
        double side;
    } sides[] = {{"rad_de", 4}, {"sat_eu", 16}, {"tt_eu", 8}};
    for (const auto& c : sides) {
        vbase::MapParameterDescriptor layer;
        layer.setParamID(std::string(c.id));
        // The origin is the north-west corner and the place is the centre. For rad_de at latitude
        // 52 and longitude 13 it is longitude 13 - 2 = 11 and latitude 52 + 2 = 54; for sat_eu it
        // is 5 and 60.
        EXPECT_EQ(WeatherMapTileLoader::regionForLayer(layer, 52, 13), (vbase::MapRect{{13 - c.side / 2, 52 + c.side / 2}, c.side, c.side}))
            << c.id;
    }
    const pf::Array past{pf::Dictionary{{"dtg", pf::Date(now.timeIntervalSince1970() - 7200)}},
                         pf::Dictionary{{"dtg", pf::Date(now.timeIntervalSince1970() - 3600)}}};
    const pf::Array ahead{pf::Dictionary{{"dtg", pf::Date(now.timeIntervalSince1970() - 3600)}},
                          pf::Dictionary{{"dtg", pf::Date(now.timeIntervalSince1970() + 3600)}},
                          pf::Dictionary{{"dtg", pf::Date(now.timeIntervalSince1970() + 7200)}}};
    vbase::MapParameterDescriptor forecast;
    forecast.setForecast(true);
    vbase::MapParameterDescriptor observed;
    // The result points into the array that was passed in, so addresses are compared, and the
    // array must outlive the pointer.
    EXPECT_EQ(WeatherMapTileLoader::chosenFrame(forecast, past, now), &past[1]) << "all past: the last";
    EXPECT_EQ(WeatherMapTileLoader::chosenFrame(forecast, ahead, now), &ahead[1]) << "the first after now";
    // An observed layer ignores the clock: the last frame is taken even though it lies two hours
    // ahead, where a forecast layer stops at the frame one hour ahead.
    EXPECT_EQ(WeatherMapTileLoader::chosenFrame(observed, ahead, now), &ahead[2]) << "observed: the newest";

    // A transparent forecast layer over the background map, at its first future frame.
    const auto frames = mapstest::framesAround(now, 4, 1, 3600);
    serve(menuXML(background(), group("fc", "Vorhersage", "1",
                                      layerXML("tt_eu", kEurope, " transparent=\"1\" forecast=\"true\"", tiles()))),
          {{"tt_eu", frames}});
    const auto got = load(berlin);
    ASSERT_TRUE(got && got->descriptor);
    EXPECT_EQ(got->dtg, frames[2]);
    // The counterpart to the opaque radar layer: a transparent one needs the background under it,
    // so those tiles are requested as well.
    EXPECT_FALSE(tileTargets("/maptiles/background").empty());
    const auto overlay = tileTargets("/maptiles/tt_eu/");
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(overlay.empty());
    pf::DateFormatter stamp;
    stamp.setDateFormat("yyyyMMdd'_'HHmm");
    // The time in a tile's path is in UTC. With the machine's own zone the expected stamp would be
    // off wherever that zone differs.
    stamp.setTimeZone(pf::TimeZone::utc());
    for (const auto& target : overlay) EXPECT_NE(target.find(stamp.stringFromDate(frames[2])), std::string::npos) << target;
}

// The map service keeps only frames with a time and a production time: a list of undated frames
// reaches the loader as no list at all, and a dated frame beside them is the one drawn.
TEST_F(WeatherMapTileLoaderTest, UndatedFramesNeverReachTheLoaderThroughTheService) {
    // One entry has no time at all and the other an unreadable one. Both carry a production time,
    // so the frame time alone decides whether they are dropped.
    const std::string undated = "<Time mtime=\"2026-03-10T10:00:00+0000\"/><Time dtg=\"garbage\" mtime=\"2026-03-10T10:00:00+0000\"/>";
    struct Case {
        const char* what;
        bool withDatedFrame;
    };
    int uid = 300;
    for (const Case c : {Case{"undated frames only", false}, Case{"a dated frame among undated ones", true}}) {
        SCOPED_TRACE(c.what);
        std::string list = frameListXML("rad_de", c.withDatedFrame ? mapstest::framesAround(now, 1, 0) : std::vector<pf::Date>{});
        // Puts the undated entries behind the dated frame, so a rule that simply took the last
        // entry would pick one of them. The closing tag has to be present, because insert throws
        // when find returns npos.
        list.insert(list.find("</MapParameterProductionFeed>"), undated);
        world.server.answer("//MapService.php", [this, list](const FixtureServer::Request& request) {
            if (request.query.find("getParameters") != std::string::npos)
                return FixtureServer::Answer{.body = radarMenu(tiles(), background()), .contentType = "text/xml"};
            return FixtureServer::Answer{.body = list, .contentType = "text/xml"};
        });
        // Moves past the age at which a stored menu is still used, as in the placeholder cases.
        // The dated frame stays at the original time and is drawn although it is days old by then.
        world.env.clock().advance(6 * 86400);
        pointMapsAt(world.server.baseURL());
        auto place = mapstest::MapsWorld::placeAt(++uid, c.what, 52.5, 13.4, "Europe/Berlin");
        const auto got = load(place, {40, 30});
        ASSERT_TRUE(got);
        if (!c.withDatedFrame) {
            EXPECT_TRUE(isPlaceholder(*got)) << "a list whose frames are all dropped is no list";
            continue;
        }
        ASSERT_TRUE(got->descriptor);
        EXPECT_EQ(got->descriptor->paramID(), "rad_de");
        // The time shown is that of the dated frame, which proves that the undated entries after
        // it did not win.
        EXPECT_EQ(got->dtg, std::optional<pf::Date>(now));
    }
}

// The loader's own rule for a frame without a time (which the service above never hands on): the
// newest frame is taken as it stands, and with no picture asked for the composition is a
// transparent picture of the requested size, delivered with the layer.
TEST_F(WeatherMapTileLoaderTest, AnUndatedChosenFrameGivesATransparentPictureOfTheSize) {
    // Works on a parsed menu without a server, because the rule is tested on the loader's own
    // functions rather than through a request.
    const auto menu = parsed(radarMenu(tiles(), background()));
    const vbase::MapLayers layers = loader->filterDescriptors(menu, *berlin);
    ASSERT_FALSE(layers.empty());
    const auto& layer = *layers.front();
    ASSERT_FALSE(layer.forecast());
    // The second frame has a production time but no frame time. It is last, so it counts as the
    // newest of an observed layer.
    const pf::Array frames = {pf::Value(pf::Dictionary{{vbase::MapDTGKey, pf::Value(now)}}),
                              pf::Value(pf::Dictionary{{vbase::MapMTimeKey, pf::Value(now)}})};
    const pf::Value* chosen = WeatherMapTileLoader::chosenFrame(layer, frames, now);
    ASSERT_EQ(chosen, &frames.back()) << "the newest frame of an observed layer";
    EXPECT_FALSE((*chosen)[vbase::MapDTGKey].dateValue());
    // With neither background nor overlay the canvas stays empty. Its size is in points and is
    // multiplied by the scale: 40 x 30 at scale 2 gives 80 x 60 pixels.
    const auto picture = WeatherMapTileLoader::combineBackgroundImage(nullptr, nullptr, {40, 30}, 2);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width(), 80);
    EXPECT_EQ(picture->height(), 60);
    const pf::Data& bytes = picture->bytes();
    // Zero in every byte includes the alpha values, so the picture is transparent and not merely
    // black.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == 0; })) << "transparent";
}

// Another caller's download of the layer's list makes the frame-list request raise: the place
// gets the placeholder, its key is freed, and the list is not asked for.
TEST_F(WeatherMapTileLoaderTest, AFrameListRequestThatRaisesDeliversThePlaceholder) {
    serve(radarMenu(tiles(), background()), {{"rad_de", mapstest::framesAround(now, 2, 1)}});
    // Held by reference because the insert here and the erase further down must act on the set the
    // service itself consults. The entry stands in for a download started by another client.
    auto& downloads = loader->mapService()->sharedState().downloadSet;
    downloads.insert("rad_de");
    const int asksBefore = mapServiceAsks;
    const auto got = load(berlin);
    ASSERT_TRUE(got);
    EXPECT_TRUE(isPlaceholder(*got));
    EXPECT_FALSE(loader->isLoading(WeatherMapTileLoader::keyForLocation(berlin.get())));
    EXPECT_EQ(mapServiceAsks - asksBefore, 1) << "the menu only";
    ASSERT_EQ(notices.size(), 1u);
    // Once the other download is over the place gets its picture.
    downloads.erase("rad_de");
    // Asks with the same key as before, so a key left taken by the failed request would show up
    // here as an empty answer.
    const auto again = load(berlin);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->descriptor);
    EXPECT_EQ(again->descriptor->paramID(), "rad_de");
}

TEST_F(WeatherMapTileLoaderTest, TheLayerChoiceFollowsTheSavedGroupsAndTheirOrder) {
    // The first three groups cover France only. Berlin is reached through the fourth, whose
    // preview layer stands second, so that picking it cannot be explained by order.
    const pf::Array menu = parsed(menuXML(
        "", group("g1", "One", "1", layerXML("rad_fr", kFrance)) + group("g2", "Two", "1", layerXML("sat_fr", kFrance)) +
                group("g3", "Three", "1", layerXML("tt_fr", kFrance)) +
                group("g4", "Four", "1", layerXML("rad_de", kGermany) + layerXML("ff_de", kGermany, " preview=\"YES\""))));
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // Reads the saved groups afresh on every call, so changing the defaults between two calls is
    // enough to change the outcome. A dash means that no layer was found.
    const auto choice = [&] {
        const auto layers = loader->filterDescriptors(menu, *berlin);
        return layers.empty() ? std::string("-") : layers.front()->paramID().value_or("?");
    };
    EXPECT_EQ(choice(), "-") << "without a saved choice only the first three groups count";
    defaults.setObject(pf::Array{"g4"}, "premiumMapTileParameters");
    EXPECT_EQ(choice(), "rad_de");
    defaults.setObject(pf::Array{"gone", "missing"}, "premiumMapTileParameters");
    // The same group offers rad_de first, yet it is passed over because it is not marked as a
    // preview layer.
    EXPECT_EQ(choice(), "ff_de") << "ids the menu lacks: only preview layers, across all groups";
    defaults.setObject(pf::Array{}, "premiumMapTileParameters");
    // An empty saved list is not treated like one with unknown ids: the preview layer is not used
    // and Berlin gets no layer.
    EXPECT_EQ(choice(), "-");
    auto paris = mapstest::MapsWorld::placeAt(2988507, "Paris", 48.86, 2.35, "Europe/Paris");
    defaults.setObject(pf::Array{"g3", "g1"}, "premiumMapTileParameters");
    // Paris lies in all three French layers. The menu would put rad_fr first, but g3 is saved
    // before g1, so tt_fr leads.
    EXPECT_EQ(loader->filterDescriptors(menu, *paris).front()->paramID(), "tt_fr") << "in the saved order";
    // Every layer reached is named after its group.
    const auto layers = vbase::MapMenuUtilities::ungroupParameterList(menu);
    EXPECT_EQ(layers[2]->name(), "Three");
    EXPECT_EQ(layers[0]->name(), "One");
}

TEST_F(WeatherMapTileLoaderTest, ACountryListThatHoldsThePlaceEndsTheScanOfItsGroup) {
    // The first layer covers the world and lists country 276. The two German layers behind it also
    // cover Berlin, so only the country list can keep them out of the result.
    const std::string countries = menuXML(
        "", group("g1", "Land", "1",
                  "<MapParameterDescriptor id=\"rad_x\" name=\"rad_x\" baseURL=\"http://127.0.0.1:1/\" pattern=\"p\">" + kWorld +
                      "<Country code=\"276\"/></MapParameterDescriptor>" + layerXML("sat_de", kGermany) +
                      layerXML("tt_de", kGermany)));
    const pf::Array withCountry = parsed(countries);
    berlin->setCountry(vbase::Number(276));
    const auto layers = loader->filterDescriptors(withCountry, *berlin);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->paramID(), "rad_x");
    const auto all = vbase::MapMenuUtilities::ungroupParameterList(withCountry);
    EXPECT_EQ(all[0]->name(), "Land");
    // Its own name is the evidence: a layer that had been visited would carry the group's name,
    // Land.
    EXPECT_EQ(all[1]->name(), "sat_de") << "layers after the country layer are not reached";
    // Now the country list does not hold the place. The layer is passed over although its area
    // covers Berlin, and the scan goes on to the layers behind it.
    berlin->setCountry(vbase::Number(250));
    const auto elsewhere = loader->filterDescriptors(withCountry, *berlin);
    ASSERT_FALSE(elsewhere.empty());
    EXPECT_NE(elsewhere[0]->paramID(), "rad_x");
}

TEST_F(WeatherMapTileLoaderTest, TheRenameIsSeenByTheOtherClientsOfTheMenu) {
    serve(radarMenu(tiles(), background()), {{"rad_de", mapstest::framesAround(now, 2, 1)}});
    // Choosing Berlin's layer is what writes the group name into the menu, so a picture has to be
    // loaded before the other client looks.
    ASSERT_TRUE(load(berlin));
    // The map screen's own client reads the same stored menu objects.
    std::optional<pf::Array> seen;
    world.service->startMapParameterMenuDownload([&](std::optional<pf::Array> menu) { seen = std::move(menu); });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return seen.has_value(); }, 10));
    const auto layers = vbase::MapMenuUtilities::ungroupParameterList(*seen);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->name(), "Niederschlag");
}

TEST_F(WeatherMapTileLoaderTest, AMenuAnsweredTwiceDeliversTwice) {
    serve(radarMenu(tiles(), background()), {{"rad_de", mapstest::framesAround(now, 2, 1)}});
    // This first load leaves a stored menu behind. Without one there would be a single answer
    // later on, from the download.
    ASSERT_TRUE(load(berlin));
    // Two days on, the stored menu answers at once and again after its download.
    world.env.clock().advance(2 * 86400);
    int deliveries = 0;
    // A single request whose block runs twice, so a block passed to the loader has to cope with
    // more than one call.
    loader->loadMapTileForLocation(hamburg, {100, 100}, [&](std::optional<MapParameterImage> picture) {
        if (picture) ++deliveries;
    });
    pf::RunLoop::main().runUntil([&] { return deliveries == 2; }, 20);
    EXPECT_EQ(deliveries, 2);
    // So does the settings chooser.
    world.env.clock().advance(2 * 86400);
    int lists = 0;
    loader->loadAvailableParametersWithCompletionHandler([&](app::MapPreviewParameterLoader::Groups groups) {
        // Empty lists are left out, so the count of two needs a usable menu both from the store
        // and from the download.
        if (!groups.empty()) ++lists;
    });
    pf::RunLoop::main().runUntil([&] { return lists == 2; }, 20);
    EXPECT_EQ(lists, 2);
}

TEST_F(WeatherMapTileLoaderTest, TheSettingsChooserGetsTheTypeOneGroups) {
    // The group sat is of type 1 but nested in one of type 3, so the search has to go down into
    // groups it does not list itself. The group tt is of type 2 and stays out.
    serve(menuXML(background(), group("radar", "Niederschlag", "1", layerXML("rad_de", kGermany, "", tiles())) +
                                    group("obs", "Beobachtung", "3",
                                          group("sat", "Wolken", "1", layerXML("sat_eu", kEurope, "", tiles()))) +
                                    group("tt", "Temperatur", "2", layerXML("tt_eu", kEurope, "", tiles()))));
    std::optional<std::vector<std::string>> ids;
    loader->loadAvailableParametersWithCompletionHandler([&](app::MapPreviewParameterLoader::Groups groups) {
        EXPECT_TRUE(pf::RunLoop::isMainThread());
        // Starts a new list on each call, so a repeated answer would replace the ids rather than
        // append to them.
        ids.emplace();
        for (const auto& g : groups) ids->push_back(g->groupID().value_or(""));
    });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return ids.has_value(); }, 10));
    EXPECT_EQ(*ids, (std::vector<std::string>{"radar", "sat"}));

    // No menu (the stored one too old, the server gone): an empty list.
    world.env.clock().advance(6 * 86400);
    pointMapsAt("http://127.0.0.1:9");
    // Optional, so that an empty list can be told from no answer at all.
    std::optional<std::size_t> none;
    loader->loadAvailableParametersWithCompletionHandler([&](app::MapPreviewParameterLoader::Groups groups) { none = groups.size(); });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return none.has_value(); }, 10));
    EXPECT_EQ(*none, 0u);
}

TEST_F(WeatherMapTileLoaderTest, TheWatchGetsThePictureWithItsLayerName) {
    // Frames exist for sat_eu alone, and the saved choice names its group. With the default choice
    // rad_de would come first and end in the placeholder for want of frames.
    serve(radarMenu(tiles(), background()), {{"sat_eu", mapstest::framesAround(now, 2, 1)}});
    pf::UserDefaults::standardUserDefaults().setObject(pf::Array{"sat"}, "premiumMapTileParameters");
    std::optional<pf::Dictionary> reply;
    // The request arrives as a dictionary, the way the watch sends it: the place in its dictionary
    // form and the size as text.
    app::WatchChannel::mapReply(loader,
                                {{"location", pf::Value(berlin->asDict())}, {"size", pf::Value("{100, 80}")}},
                                [&](pf::Dictionary answer) { reply = std::move(answer); });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return reply.has_value(); }, 20));
    ASSERT_TRUE(reply->count("map"));
    // The watch is given the name Satellite, not the group name Wolken that the menu supplies for
    // this layer.
    EXPECT_EQ(reply->at("name"), pf::Value("Satellite"));
    EXPECT_TRUE(reply->at("dtg").dateValue());
}

}  // namespace
