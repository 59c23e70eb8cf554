/*
 * Drives the application delegate through real launches and checks two paths: the jump from a
 * place to the map tab, and the renewal of the smart favourite from a device fix. A fix passes
 * through the distance check, the grid tile, the place lookup and the geocoder before the store
 * receives a record, with tile and lookup answered by a local fixture server. Tests share one
 * fixture: they launch first, then change the store, hold a fix or call the delegate, then run the
 * main loop until the result arrives. The last test swaps the fake map container for the real one
 * and ends with a tap.
 */
#include <gtest/gtest.h>

#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "Veltrano/app/AppComposition.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/forecast/page/WeatherObsCellView.h"
#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/maps/screen/OVMapViewController.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/app/MapTabFakes.h"
#include "tests/Veltrano/maps/screen/MapMenus.h"
#include "Veltrano/maps/tab/OVMapViewContainer.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/location/LocationStore.h"
#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/location/GeocoderSimulator.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Device.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WorkDone.h"

using pf::ui::Application;
using pf::ui::Device;
using testsupport::FixtureServer;

namespace {

using maptabfakes::FakeMapContainer;
using maptabfakes::FakeMapScreen;

// Returns the value after "lid=" up to the next '&' or the end. For "a=1&lid=123&b=2" the key is
// found at 4 and the '&' at 11, so three characters from 8 give "123". A query without the key
// gives "0", which the feed in SetUp answers with 404.
std::string lidOf(const std::string& query) {
    auto at = query.find("lid=");
    if (at == std::string::npos) return "0";
    auto end = query.find('&', at);
    return query.substr(at + 4, end == std::string::npos ? std::string::npos : end - at - 4);
}

// Tile 4 of the location grid (Berlin's), with identifier 123 in Berlin's cell and none elsewhere.
std::string berlinTile() {
    pf::Data tile(vbase::OVLocationIDService::kTileBytes, 0);
    // Cells take four bytes, so row 375, column 134 starts 536 bytes into its row. The tile was
    // zero-filled, so a fix that falls in another cell finds no identifier.
    const std::size_t at = 375 * vbase::OVLocationIDService::kRowBytes + 134 * 4;
    tile[at + 2] = 123;
    tile[at + 3] = 255;
    // Dereferenced unchecked: a failed deflate has no value to serve. The body is compressed
    // because the service asks for a .gz file.
    const pf::Data compressed = *pf::Gzip::deflate(tile);
    return std::string(compressed.begin(), compressed.end());
}

constexpr double kBerlinLatitude = 52.52;
constexpr double kBerlinLongitude = 13.40;

pf::Location at(double latitude, double longitude) { return pf::Location(pf::LocationCoordinate2D{latitude, longitude}); }

using Name = std::optional<std::string>;
// An empty optional stands for a field the geocoder did not supply, which is how the tests reach
// the fallbacks for name, province and country. Without a location the mark keeps a default one,
// so a caller must set it before the simulator is to find the mark near a fix.
pf::Placemark mark(Name name, Name locality, Name postalCode, Name area, Name country, pf::Location where = {}) {
    pf::Placemark placemark;
    placemark.name = std::move(name);
    placemark.locality = std::move(locality);
    placemark.postalCode = std::move(postalCode);
    placemark.administrativeArea = std::move(area);
    placemark.country = std::move(country);
    placemark.location = where;
    return placemark;
}

// A point `metres` north of Berlin, found on the distance the platform measures.
pf::Location northOfBerlin(double metres) {
    const pf::Location berlin = at(kBerlinLatitude, kBerlinLongitude);
    // The scale is measured over 0.01 degrees, not assumed. At roughly 111 km per degree, 2001 m
    // starts as an offset of about 0.018 degrees.
    const double perDegree = berlin.distanceFromLocation(at(kBerlinLatitude + 0.01, kBerlinLongitude)) / 0.01;
    double offset = metres / perDegree;
    // Each round adds the remaining error, turned into degrees by the same scale. The first
    // estimate is not exact enough for the tests: 1999.999 m has to land one millimetre short of
    // the 2000 m limit.
    for (int step = 0; step < 8; ++step)
        offset += (metres - berlin.distanceFromLocation(at(kBerlinLatitude + offset, kBerlinLongitude))) / perDegree;
    return at(kBerlinLatitude + offset, kBerlinLongitude);
}

// As far south, along the same meridian.
pf::Location southOfBerlin(double metres) {
    // Mirrors the northern point about Berlin's latitude: 52.538 becomes 105.04 - 52.538 = 52.502.
    // The distance is not solved again for the south.
    return at(2 * kBerlinLatitude - northOfBerlin(metres).coordinate().latitude, kBerlinLongitude);
}

// Members are destroyed in reverse order, so the delegate goes first, while the application, the
// fakes and the server it was given still exist, and the test environment goes last. Keep that
// order when adding members.
class AppDelegateMapAndPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::registerTabStoryboards();
        // Puts a fake behind the maps tab, so that tests of the delegate need no menu or frame
        // lists. It has to be registered before the launch that builds the tabs.
        pf::ui::Storyboard::registerScene<FakeMapContainer>("maps", "root");
        server_.answer("/4.plist.gz", FixtureServer::Answer{.body = berlinTile(), .contentType = "application/x-gzip"});
        // The feed knows one place, 123. Its latitude, 52.5, differs from the 52.52 used for
        // fixes, so a test can tell whether a favourite carries the looked-up point or the
        // device's.
        server_.answer("/veltrano/SearchFeed.php", [](const FixtureServer::Request& request) {
            std::string lid = lidOf(request.query);
            if (lid != "123") return FixtureServer::Answer{.status = 404};
            return FixtureServer::Answer{
                .body = "<?xml version=\"1.0\"?><search><cities><city id=\"123\" city=\"123\" country=\"49\" "
                        "latitude=\"52.5\" longitude=\"13.4\" name=\"Place 123\" province-name=\"Brandenburg\" "
                        "country-name=\"Germany\" timezone=\"Europe/Berlin\"/></cities></search>",
                .contentType = "application/xml"};
        });
    }
    void TearDown() override {
        // Detaches the delegate before the members are destroyed. The idiom belongs to the
        // process-wide device, so it is put back to Phone for whichever test runs next.
        application_.setDelegate(nullptr);
        Device::currentDevice().setUserInterfaceIdiom(Device::UserInterfaceIdiom::Phone);
    }
    // The callback replaces the fakes' own even when it is null, which is how a test launches
    // without a jump neighbour. Hosts must be in the settings before the delegate is built from
    // them.
    void launch(decltype(app::AppNeighbours::jumpToMap) jumpToMap = nullptr) {
        app::AppSettings settings;
        settings.weatherHost = server_.baseURL();
        settings.locationIDHost = server_.baseURL();
        auto neighbours = fakes_.neighbours();
        neighbours.jumpToMap = std::move(jumpToMap);
        delegate_ = std::make_shared<app::AppDelegate>(settings, std::move(neighbours));
        application_.setDelegate(delegate_);
        application_.launch({"Veltrano", "-ui_testing"});
        pf::RunLoop::main().runUntilIdle();
        // The store is reached through the delegate, so this has to follow the launch. With the
        // timer stopped, a test sees just the refreshes and requests it starts itself.
        store().timer()->invalidate();
    }
    app::DataStore& store() { return *delegate_->dataStore(); }
    // Compares the path alone, as the query is held apart from it, and counts from the creation of
    // the server, so requests made during launch are included.
    std::size_t requestsFor(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : server_.requests())
            if (request.path == path) ++count;
        return count;
    }
    // Waits until the chain has come to rest: no work on the workers and nothing left on the main queue.
    void settle() { ASSERT_TRUE(testsupport::workDone()); }

    testsupport::TestEnvironment env_;
    FixtureServer server_;
    shelltest::AppFakes fakes_;
    Application application_;
    std::shared_ptr<app::AppDelegate> delegate_;
};

}  // namespace

TEST_F(AppDelegateMapAndPlaceTest, MapJumpGoesToTheJumpNeighbourWithTheTabsAndTheRoot) {
    // The identifier is copied out during the call, so the checks do not depend on how long the
    // location lives.
    struct Jump {
        pf::ui::TabBarController* tabs;
        pf::ui::ViewController* root;
        std::int64_t uid;
        std::string parameter;
    };
    std::vector<Jump> jumps;
    launch([&](pf::ui::TabBarController* tabs, pf::ui::ViewController* root,
               std::shared_ptr<vbase::LocationResult> location, const std::string& parameter) {
        jumps.push_back({tabs, root, location->uid()->integerValue(), parameter});
    });
    delegate_->jumpToMapEngineCenteredOnLocation(shelltest::place(2925533, "Frankfurt", 50.11, 8.68), "radar");
    // The run loop is not turned in between: the delegate must call the neighbour before it
    // returns.
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0].tabs, &*delegate_->tabBarController());
    EXPECT_EQ(jumps[0].root, delegate_->rootViewController());
    EXPECT_EQ(jumps[0].uid, 2925533);
    EXPECT_EQ(jumps[0].parameter, "radar");
}

TEST_F(AppDelegateMapAndPlaceTest, MapJumpWithoutANeighbourLeavesTheTabsAlone) {
    launch();
    auto& tabs = *delegate_->tabBarController();
    // Starts from a known tab, so a switch to the maps tab would show. The loop is then run until
    // idle to let a jump that was merely queued take effect before the check.
    tabs.setSelectedIndex(0);
    delegate_->jumpToMapEngineCenteredOnLocation(shelltest::place(2925533, "Frankfurt", 50.11, 8.68), "radar");
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(tabs.selectedIndex(), 0u);
}

TEST_F(AppDelegateMapAndPlaceTest, LocationIdentifierServiceGetsItsHostAndRootPath) {
    launch();
    auto service = vbase::OVLocationIDService::create();
    EXPECT_EQ(delegate_->serverForService(*service), std::optional<std::string>(server_.baseURL()));
    // With the root path, the grid tile is requested as "/4.plist.gz", the address SetUp answers.
    EXPECT_EQ(delegate_->pathForService(*service), std::optional<std::string>("/"));
}

TEST_F(AppDelegateMapAndPlaceTest, TabChoicesAreLeftToTheUser) {
    launch();
    auto& tabs = *delegate_->tabBarController();
    // The cast yields the address of the delegate's base part, which can differ from the address
    // of the whole object, so both sides compare as the same pointer type.
    EXPECT_EQ(tabs.delegate().get(), static_cast<pf::ui::TabBarControllerDelegate*>(delegate_.get()));
    tabs.selectTabByUser(3);
    EXPECT_EQ(tabs.selectedIndex(), 3u);
}

TEST_F(AppDelegateMapAndPlaceTest, DeviceMovesOnlyPast2000Metres) {
    const pf::Location berlin = at(kBerlinLatitude, kBerlinLongitude);
    using app::AppDelegate;
    // Tests the rule on its own, just below the limit and 1 m above it. If either location is
    // missing the answer is false, so a missing fix never counts as a move.
    EXPECT_FALSE(AppDelegate::newLocationIsSignificantlyFarAwayFromOldLocation(northOfBerlin(1999.999), berlin));
    EXPECT_TRUE(AppDelegate::newLocationIsSignificantlyFarAwayFromOldLocation(northOfBerlin(2001), berlin));
    EXPECT_FALSE(AppDelegate::newLocationIsSignificantlyFarAwayFromOldLocation(std::nullopt, berlin));
    EXPECT_FALSE(AppDelegate::newLocationIsSignificantlyFarAwayFromOldLocation(berlin, std::nullopt));
}

TEST_F(AppDelegateMapAndPlaceTest, AMovedDeviceRenamesTheFavouriteFromTheLookedUpPlace) {
    // The mark lies 0.02 degrees north, close to the later fix at about 0.018. It has no locality
    // and no area, so the name must come from "Mitte" and the province from the postal code alone.
    ASSERT_FALSE(pf::GeocoderSimulator::current()->setPlaces(
        {mark("Mitte", {}, "10115", {}, "Deutschland", at(kBerlinLatitude + 0.02, kBerlinLongitude))}));
    launch();
    // Identifier 99 is not the 123 that the grid gives for Berlin, so a replaced favourite is
    // recognised by its identifier.
    store().setSmartFavorite(shelltest::place(99, "Berlin", kBerlinLatitude, kBerlinLongitude));

    // 2000 m or less: kept, nothing asked. (The device passes on moves of 500 m and more only, so
    // this fix lies south and the next one north.)
    shelltest::holdDeviceFix(southOfBerlin(1999.999), env_.clock());
    delegate_->refreshSmartFavorite();
    // The count of zero means something only after the workers and the main queue are empty;
    // before that a request could still be on its way.
    settle();
    EXPECT_EQ(requestsFor("/4.plist.gz"), 0u);
    EXPECT_EQ(store().smartFavorite()->uid()->integerValue(), 99);

    // Farther: grid, lookup (the store did not know 123), then the place mark's names.
    const pf::Location moved = northOfBerlin(2001);
    // From 1999.999 m south to 2001 m north the device moves about 4001 m, well over the 500 m it
    // needs to pass the fix on.
    shelltest::holdDeviceFix(moved, env_.clock());
    delegate_->refreshSmartFavorite();
    // The wait ends after five seconds whether or not the favourite changed, so the assertion that
    // follows decides the outcome.
    pf::RunLoop::main().runUntil([&] { return store().smartFavorite()->uid()->integerValue() == 123; }, 5);
    auto smart = store().smartFavorite();
    ASSERT_EQ(smart->uid()->integerValue(), 123);
    EXPECT_EQ(smart->name(), std::optional<std::string>("Mitte"));  // no locality: the place mark's name
    EXPECT_EQ(smart->provinceName(), std::optional<std::string>("10115"));
    EXPECT_EQ(smart->countryName(), std::optional<std::string>("Deutschland"));
    // The point is the device's own, neither the feed's 52.5 nor the mark's 52.54.
    EXPECT_DOUBLE_EQ(smart->latitude()->doubleValue(), moved.coordinate().latitude);
    EXPECT_EQ(requestsFor("/veltrano/SearchFeed.php"), 1u);
    // The looked-up place was stored, so the next move needs no lookup.
    auto places = vbase::LocationStore::create();
    // Saving may finish after the favourite is set, so the place is waited for as well.
    pf::RunLoop::main().runUntil([&] { return places->locationForID(123) != nullptr; }, 5);
    EXPECT_TRUE(places->locationForID(123));
}

TEST_F(AppDelegateMapAndPlaceTest, WithoutAFavouriteItsPointIsZeroZero) {
    launch();
    // Guards the premise: a favourite left by the launch would make this the ordinary comparison.
    // With none, the old point is 0, 0, thousands of kilometres from Berlin, so the fix counts as
    // a move. A missing old location would have answered false and no first favourite would be
    // made.
    ASSERT_FALSE(store().smartFavorite());
    shelltest::holdDeviceFix(at(kBerlinLatitude, kBerlinLongitude), env_.clock());
    delegate_->refreshSmartFavorite();
    // Tests for null before anything reads the identifier, since the favourite starts out missing.
    pf::RunLoop::main().runUntil([&] { return store().smartFavorite() != nullptr; }, 5);
    ASSERT_TRUE(store().smartFavorite());
    EXPECT_EQ(store().smartFavorite()->uid()->integerValue(), 123);
    EXPECT_EQ(requestsFor("/4.plist.gz"), 1u);
}

TEST_F(AppDelegateMapAndPlaceTest, AFixWithoutAPlaceCompletesWithNothingAndChangesNothing) {
    launch();
    store().setSmartFavorite(shelltest::place(99, "Berlin", kBerlinLatitude, kBerlinLongitude));
    // The first fix lies one degree east, where the tile holds zeros; the second has latitude 95,
    // beyond the pole.
    struct Case {
        const char* what;
        pf::Location fix;
    } cases[] = {{"no identifier in the grid cell", at(kBerlinLatitude, kBerlinLongitude + 1)},
                 {"off the globe", at(95, 0)}};
    for (const auto& c : cases) {
        int calls = 0;
        // Starts as a real place, so the null seen at the end must have come from the callback.
        std::shared_ptr<vbase::LocationResult> found = shelltest::place(1, "x", 1, 1);
        delegate_->locationResultForCoreLocation(c.fix, [&](std::shared_ptr<vbase::LocationResult> location) {
            ++calls;
            found = std::move(location);
        });
        pf::RunLoop::main().runUntil([&] { return calls > 0; }, 5);
        // The completion must run even without a result, and exactly once up to this point; a
        // caller waiting for it would otherwise hang.
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_FALSE(found) << c.what;
    }
    // An identifier neither stored nor found by the lookup: the favourite stays.
    server_.answer("/veltrano/SearchFeed.php", FixtureServer::Answer{.status = 500, .headers = {{"Connection", "close"}}});
    shelltest::holdDeviceFix(northOfBerlin(3000), env_.clock());
    delegate_->refreshSmartFavorite();
    pf::RunLoop::main().runUntil([&] { return requestsFor("/veltrano/SearchFeed.php") > 0; }, 5);
    // The server records the request before the delegate has dealt with the failure, so the check
    // waits for the rest of the chain to finish.
    settle();
    EXPECT_EQ(store().smartFavorite()->uid()->integerValue(), 99);
}

TEST_F(AppDelegateMapAndPlaceTest, PlaceMarksNameTheFavouriteAndAFailedGeocodeStillStoresIt) {
    launch();
    const pf::Location fix = at(kBerlinLatitude, kBerlinLongitude);
    // The rows cover the order of choice. Locality wins over the mark's name, so "Alexanderplatz"
    // gives way to "Berlin"; postal code and area are joined as "10178, Berlin", and a single one
    // stands without a comma. Fields the mark lacks keep the record's old text.
    struct Case {
        pf::Placemark mark;
        const char* name;
        const char* province;
        const char* country;
    } cases[] = {
        {mark("Alexanderplatz", "Berlin", "10178", "Berlin", "Deutschland"), "Berlin", "10178, Berlin", "Deutschland"},
        {mark("Mitte", {}, {}, {}, {}), "Mitte", "Old province", "Old country"},
        {mark({}, {}, {}, "Brandenburg", {}), "Old name", "Brandenburg", "Old country"},
    };
    for (auto& c : cases) {
        // The rows were built without a location, and the simulator needs one at the fix to return
        // the mark.
        c.mark.location = fix;
        ASSERT_FALSE(pf::GeocoderSimulator::current()->setPlaces({c.mark}));
        // A new record in each round, because the wait compares pointers: the favourite left by
        // the round before cannot end it early.
        auto record = shelltest::place(5, "Old name", 0, 0);
        record->setProvinceName(std::string("Old province"));
        record->setCountryName(std::string("Old country"));
        delegate_->updateSmartFavoriteWithLocation(record, fix);
        pf::RunLoop::main().runUntil([&] { return store().smartFavorite() == record; }, 5);
        ASSERT_EQ(store().smartFavorite(), record) << c.name;
        EXPECT_EQ(record->name(), std::optional<std::string>(c.name));
        EXPECT_EQ(record->provinceName(), std::optional<std::string>(c.province));
        EXPECT_EQ(record->countryName(), std::optional<std::string>(c.country));
        // The record began at latitude 0, so this shows that the fix was written into the same
        // object that was stored.
        EXPECT_DOUBLE_EQ(record->latitude()->doubleValue(), kBerlinLatitude);
    }
    // The geocoder out of reach: the record is stored as it is.
    pf::GeocoderSimulator::current()->setReachable(false);
    auto record = shelltest::place(6, "Unnamed", 0, 0);
    delegate_->updateSmartFavoriteWithLocation(record, fix);
    pf::RunLoop::main().runUntil([&] { return store().smartFavorite() == record; }, 5);
    EXPECT_EQ(store().smartFavorite(), record);
    EXPECT_EQ(record->name(), std::optional<std::string>("Unnamed"));
    // Without a geocoder answer the point is not taken over either: latitude stays 0, though the
    // fix was at 52.52.
    EXPECT_DOUBLE_EQ(record->latitude()->doubleValue(), 0);
}

// The application's own maps tab: the map screen in its container, on the fixture server's menu
// and frame lists. The observation row's map picture opens it on the picture's layer.
TEST_F(AppDelegateMapAndPlaceTest, TheMapsTabHoldsTheMapScreenAndTheObservationMapOpensItOnItsLayer) {
    // Has to come after SetUp's fake scene and before the launch, so that the tab gets the real
    // container; a check below confirms it is not the fake.
    app::MapScreens::registerInterface();
    // These flags outlive a single test, so what an earlier screen left in them must not steer
    // this one.
    app::OVMapViewController::resetProcessFlagsForTesting();
    // Taken once, so the frame lists and the observation's date are measured from the same moment.
    const pf::Date now = pf::Date::now();
    const std::string menu = mapstest::cannedMenu();
    server_.answer("//MapService.php", [menu, now](const FixtureServer::Request& request) {
        if (request.query.find("getParameters") != std::string::npos)
            return FixtureServer::Answer{.body = menu, .contentType = "text/xml"};
        // The "=" in front ties the match to the start of a parameter's value, so a layer's name
        // elsewhere in the query does not count. A query naming none of these layers gets 404.
        for (const char* layer : {"rad_de", "rad_alps", "sat_world", "ttobs_eu", "ttfc_eu", "fc_world"}) {
            if (request.query.find(std::string("=") + layer) == std::string::npos) continue;
            return FixtureServer::Answer{.body = mapstest::frameListXML(layer, mapstest::framesAround(now, 4, 3)),
                                         .contentType = "text/xml"};
        }
        return FixtureServer::Answer{.status = 404};
    });
    // Launches by hand, because launch() sets no map host and does not fill in the application's
    // own neighbours.
    app::AppSettings settings;
    settings.weatherHost = server_.baseURL();
    settings.locationIDHost = server_.baseURL();
    settings.mapHost = server_.baseURL();
    auto neighbours = fakes_.neighbours();
    // The store gets its hosts through its own context, apart from the delegate's settings, so
    // both must point at the fixture server. The fakes keep the store too, so they and the
    // delegate share one.
    neighbours.store = [this] {
        auto context = fakes_.context();
        context.settings.locationIDHost = server_.baseURL();
        context.settings.mapHost = server_.baseURL();
        fakes_.store = app::DataStore::create(std::move(context));
        return fakes_.store;
    };
    // The observation map reaches the maps tab through the root's jump.
    app::AppComposition::fillNeighbours(neighbours);
    delegate_ = std::make_shared<app::AppDelegate>(settings, std::move(neighbours));
    application_.setDelegate(delegate_);
    application_.launch({"Veltrano", "-ui_testing"});
    pf::RunLoop::main().runUntilIdle();
    store().timer()->invalidate();
    store().setCityObject(shelltest::place(18228265, "Berlin", kBerlinLatitude, kBerlinLongitude));

    auto& tabs = *delegate_->tabBarController();
    // Starts one past the last tab to mean "not found", so the assertion stops the test before the
    // index is used.
    std::size_t mapsIndex = tabs.viewControllers().size();
    for (std::size_t i = 0; i < tabs.viewControllers().size(); ++i)
        if (std::dynamic_pointer_cast<app::OVMapViewContainer>(tabs.viewControllers()[i])) mapsIndex = i;
    ASSERT_LT(mapsIndex, tabs.viewControllers().size());
    auto container = std::dynamic_pointer_cast<app::OVMapViewContainer>(tabs.viewControllers()[mapsIndex]);
    EXPECT_FALSE(std::dynamic_pointer_cast<FakeMapContainer>(container));
    auto& window = *delegate_->window();
    // Hides the fixture's settle() within this test. It alternates the main queue with layout
    // three times, since either can make work for the other, and it does not wait for workers;
    // results from the server are awaited with runUntil.
    const auto settle = [&] {
        for (int i = 0; i < 3; ++i) {
            pf::RunLoop::main().runUntilIdle();
            window.layoutIfNeeded();
        }
    };

    // Chosen by the user, the tab shows the screen, which asks the menu and picks the radar.
    tabs.selectTabByUser(mapsIndex);
    settle();
    auto screen = container->mapViewController();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(std::dynamic_pointer_cast<FakeMapScreen>(screen));
    EXPECT_TRUE(screen->isViewLoaded());
    EXPECT_TRUE(screen->view().window());
    // The group is checked before the frames because both arrive later. Four frames are expected,
    // matching the 4 passed to framesAround.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return screen->currentGroup() && screen->dtgs().size() == 4u; }, 15.0));
    EXPECT_EQ(screen->currentGroup()->groupID(), "rad");
    EXPECT_EQ(screen->currentParameterDesc()->paramID(), "rad_de");

    // The user leaves the radar for the overview; back on the weather tab, the observation row's
    // map picture shows the layer that the application's map loader chose.
    screen->setCurrentGroup(nullptr);
    settle();
    ASSERT_FALSE(screen->currentGroup());
    tabs.selectTabByUser(0);
    settle();
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // Set before the cell exists, so it finds the preview enabled and the hint already shown. Both
    // keys are removed at the end, since standard defaults are shared by the process.
    defaults.setBool(true, app::WeatherObsCellView::kShowMapPreviewKey);
    defaults.setBool(true, app::WeatherObsCellView::kDidShowMapHintKey);
    auto cell = std::make_shared<app::WeatherObsCellView>();
    // The cell needs a place in the window's view tree and a real size, or the driver's tap could
    // not reach its map picture.
    tabs.viewControllers().front()->view().addSubview(cell);
    cell->setFrame({0, 80, 375, app::WeatherObsCellView::cellHeightForWidth(375)});
    cell->layoutIfNeeded();
    auto obs = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSObs>(
        vbase::WeatherStoreModel::kObsEntity);
    // The same identifier as the city and the place given to setData; the date lies 600 seconds,
    // ten minutes, before now.
    obs->setUid(18228265);
    obs->setTt(5);
    obs->setDate(pf::Date(now.timeIntervalSince1970() - 600));
    cell->setData(obs, shelltest::place(18228265, "Berlin", kBerlinLatitude, kBerlinLongitude));
    // The layer is chosen asynchronously. Tapping before it is known would leave the jump without
    // a parameter to pass.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return cell->currentParameterID().has_value(); }, 15.0));
    ASSERT_EQ(cell->currentParameterID(), "rad_de");

    // As at the real start, the launched application is the shared one.
    Application::shared().setDelegate(delegate_);
    // A failed ASSERT returns from the test at once, so the shared application is cleared by a
    // destructor, not by a last statement.
    struct Unset {
        ~Unset() { Application::shared().setDelegate(nullptr); }
    } unsetAtEnd;
    pf::ui::testing::Driver driver(window);
    driver.advance(0.3);  // the colours' animation takes no touches
    driver.tap(cell->mapContainerView());
    settle();
    // The tab has already changed after the main queue is drained, while the group and the layer
    // may still need the server and so are waited for.
    EXPECT_EQ(tabs.selectedIndex(), mapsIndex);
    // The group was cleared earlier and may still be null while waiting, so it is tested before
    // its identifier is read.
    ASSERT_TRUE(pf::RunLoop::main().runUntil(
        [&] { return screen->currentGroup() && screen->currentGroup()->groupID() == "rad"; }, 15.0));
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return screen->currentParameterID() == "rad_de"; }, 15.0));
    EXPECT_EQ(screen->currentParameterDesc()->paramID(), "rad_de");
    EXPECT_EQ(screen->dtgs().size(), 4u);
    defaults.removeObjectForKey(app::WeatherObsCellView::kShowMapPreviewKey);
    defaults.removeObjectForKey(app::WeatherObsCellView::kDidShowMapHintKey);
    cell->removeFromSuperview();
}
