/*
 * Tests the map screen from the outside: its answers to the services, its start-up state, zooming,
 * menu refreshes, the badge cities' file, its layouts, rotation and dismissal. A test makes the
 * screen from the storyboard, then either loads its view alone or puts it under a controller shown
 * by a Device, which makes it appear. Requests go to the servers held by the world, and the tests
 * drive the main run loop themselves and move the world's clock by hand, so transfers and
 * animations progress when a test lets them. User defaults, the application object, the analytics
 * sink and the badge file are shared state that outlives a single screen, so tests set up or
 * measure the part they depend on first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>

#include "Veltrano/maps/player/OVSlider.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/maps/tab/OVMapViewContainer.h"
#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"
#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controller/TransitionCoordinator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/web/StoreProductViewController.h"
#include "tests/Veltrano/maps/screen/MapScreenWorld.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/KeptAside.h"

namespace {

using app::OVMapViewController;
using mapstest::Device;
using mapstest::MapScreenWorld;
using mapstest::RecordingLayerMenu;

// Neither the map service nor the location lookup, so it reaches the answers the screen gives for
// a kind of service it does not single out.
class OtherService : public pf::Object {};

// Built from the screen's own file name constant, so a test that plants, removes or reads the file
// works on the one the screen uses.
std::filesystem::path weatherCitiesFile() {
    return pf::FileManager::defaultManager().documentsDirectory() / OVMapViewController::kWeatherCitiesFileName;
}

// Makes the screen the only controller of a new stack. Tests that need appearance callbacks, or
// that check the hiding of the navigation bar, show this controller instead of the bare screen.
std::shared_ptr<pf::ui::NavigationController> inNavigation(const std::shared_ptr<OVMapViewController>& screen) {
    auto navigation = std::make_shared<pf::ui::NavigationController>();
    navigation->setViewControllers({screen});
    return navigation;
}

class MapScreenTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each starts with a newly created store and
    // the screen's process flags reset. As a member, the world also outlives the local variables
    // of the test body.
    MapScreenWorld world;
};

TEST_F(MapScreenTest, AnswersTheServicesQuestionsByKindOfService) {
    auto screen = MapScreenWorld::makeScreen();
    ASSERT_TRUE(screen);
    // The lookup is the one service here sent to the grid server, with path "/". The map service
    // and the unknown service both go to the map server and are told apart by path and version.
    auto lookup = vbase::OVLocationIDService::create();
    OtherService other;
    const std::string mapHost = world.maps.baseURL();
    const std::string gridHost = world.server.baseURL();
    struct Case {
        const pf::Object* service;
        std::string server;
        // Optional because an empty path and no path are different answers: the map service gets
        // "", the unknown service gets nullopt, and the comparison below would fail if one were
        // returned for the other.
        std::optional<std::string> path;
        std::string version;
    } cases[] = {
        {world.service.get(), mapHost, std::string(""), "3.0"},
        {lookup.get(), gridHost, std::string("/"), "1.0"},
        {&other, mapHost, std::nullopt, "1.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screen->serverForService(*c.service), c.server);
        // The menu's server does not depend on the kind of service: even the lookup, whose own
        // requests go to the grid server, is given the map server here.
        EXPECT_EQ(screen->serverForMenuOfService(*c.service), mapHost);
        EXPECT_EQ(screen->pathForService(*c.service), c.path);
        EXPECT_EQ(screen->versionForService(*c.service), c.version);
    }
    EXPECT_TRUE(screen->languageForService(other));
    EXPECT_TRUE(screen->localeForService(other));
    // A missing ID is turned into an empty string, so this one check rejects both a missing and an
    // empty product ID.
    EXPECT_TRUE(screen->productIDForService(other).value_or("").size() > 0);
    // No cache files: the menus and frame lists stay in memory.
    EXPECT_FALSE(screen->urlForMenuCacheOfService(*world.service));
    EXPECT_FALSE(screen->urlForMenuConfigCacheOfService(*world.service));
    EXPECT_FALSE(screen->urlForProductionCacheOfService(*world.service));
    EXPECT_FALSE(screen->urlForGribMenuCacheOfService(*world.service));
    EXPECT_FALSE(screen->backgroundTimeRemaining());

    auto& application = pf::ui::Application::shared();
    // The indicator belongs to the shared application object, not to the screen. A download that
    // turns out not to be needed must switch it off again just as a finished one would, or it
    // would stay on for good.
    screen->downloadStartedForService(*world.service);
    EXPECT_TRUE(application.isNetworkActivityIndicatorVisible());
    screen->downloadNotNeededForService(*world.service);
    EXPECT_FALSE(application.isNetworkActivityIndicatorVisible());
}

TEST_F(MapScreenTest, StartsUpWithItsMapControlsAndSettings) {
    // Puts the test in the "setting absent" case. The key must be gone before the view loads,
    // because the default is written during start-up and is checked at the end of this test.
    pf::UserDefaults::standardUserDefaults().removeObjectForKey(OVMapViewController::kShowLocationsKey);
    auto screen = MapScreenWorld::makeScreen();
    // The player's toolbar gets an item before the view loads, so that loading has something to
    // disable. It also gives the later call to front() an element to return.
    screen->toolbarPlayer().setItems({pf::ui::BarButtonItem::withTitle("Step")});
    screen->loadViewIfNeeded();

    EXPECT_FALSE(screen->regionButton().isEnabled());
    // Before a menu has come nothing is chosen: the prefix is an empty string, both time indexes
    // read -1, and the parameter is an empty optional. Code that uses the indexes has to treat -1
    // as "none", not as a position.
    EXPECT_EQ(screen->currentPrefix(), std::string());
    EXPECT_EQ(screen->currentDtg(), -1);
    EXPECT_EQ(screen->nextDtg(), -1);
    EXPECT_FALSE(screen->currentParameterID());
    EXPECT_FALSE(screen->isVisible());
    EXPECT_TRUE(screen->allowLandscape());
    ASSERT_TRUE(screen->lbsService());
    EXPECT_EQ(screen->lbsService()->delegate().get(), static_cast<vbase::OVServiceDelegate*>(screen.get()));
    // A phone's screen: compact width, the short date style.
    EXPECT_EQ(screen->dtgDateStyle(), pf::DateFormatter::Style::Short);

    auto& map = screen->scrollView();
    EXPECT_EQ(map.dataSource(), screen.get());
    EXPECT_EQ(map.tiledScrollViewDelegate(), screen.get());
    EXPECT_EQ(map.tileSize(), (pf::Size{512, 512}));
    EXPECT_EQ(map.minimumResolution(), 0);
    EXPECT_EQ(map.maximumResolution(), 5);
    // The starting content is two tiles wide and one tile high: 2 × 512 = 1024 by 512.
    EXPECT_EQ(map.contentSize(), (pf::Size{1024, 512}));

    EXPECT_DOUBLE_EQ(screen->slider().value(), 0);
    EXPECT_DOUBLE_EQ(screen->slider().xstart(), 1.0);
    EXPECT_EQ(screen->indexLabel().text(), "");
    EXPECT_EQ(screen->timestamp().text(), "");
    EXPECT_FALSE(screen->titleLabel().text().empty());
    EXPECT_TRUE(screen->legendView().isHidden());
    EXPECT_TRUE(screen->controlsView().isHidden());
    EXPECT_DOUBLE_EQ(screen->controlsView().layer().cornerRadius(), 8);
    EXPECT_FALSE(screen->toolbarPlayer().items().front()->isEnabled());
    EXPECT_TRUE(screen->globoraButton().isHidden());
    EXPECT_TRUE(screen->globoraButton().currentImage());
    // Written YES when absent, and the cities button follows it.
    EXPECT_TRUE(pf::UserDefaults::standardUserDefaults().boolForKey(OVMapViewController::kShowLocationsKey));
    EXPECT_TRUE(screen->citiesButton().isSelected());
    EXPECT_FALSE(screen->cities().empty());
    EXPECT_TRUE(screen->weatherCities().empty());
}

TEST_F(MapScreenTest, KeepsAChosenShowLocationsSetting) {
    // The stored NO has to be in place before the view loads. Start-up fills in YES just when the
    // key is absent, so a check for "false" instead of "absent" would overwrite the user's choice
    // and fail both expectations below.
    pf::UserDefaults::standardUserDefaults().setBool(false, OVMapViewController::kShowLocationsKey);
    auto screen = MapScreenWorld::makeScreen();
    screen->loadViewIfNeeded();
    EXPECT_FALSE(screen->citiesButton().isSelected());
    EXPECT_FALSE(pf::UserDefaults::standardUserDefaults().boolForKey(OVMapViewController::kShowLocationsKey));
}

// The first appearance of a process zooms to the current place; later ones only after the place
// changed while the screen was off-window.
TEST_F(MapScreenTest, ZoomsToTheCurrentPlaceOnTheFirstAppearanceOnly) {
    // The place is stored before the first Device exists, because the zoom happens as part of the
    // appearance that the Device's constructor triggers.
    world.store->setCityObject(MapScreenWorld::berlin());
    auto screen = MapScreenWorld::makeScreen();
    auto navigation = inNavigation(screen);
    {
        // The inner scopes stand for appearances: constructing the Device shows the screen and
        // settles it, and its destructor clears the window's root controller, which takes the
        // screen off-window. The same screen is used for all three.
        Device phone(navigation);
        EXPECT_TRUE(screen->isVisible());
        EXPECT_TRUE(OVMapViewController::zoomedToLocationRecord());
        EXPECT_FALSE(screen->scrollView().stationView().isHidden());
        // The map's coordinates put longitude in x and latitude in y, so Berlin reads as (13.38,
        // 52.53). The half degree of tolerance allows for the centre not landing exactly on the
        // place.
        const pf::Point centre = screen->scrollView().coordinateForPoint(screen->getMapCenterPoint());
        EXPECT_NEAR(centre.x, 13.38, 0.5);
        EXPECT_NEAR(centre.y, 52.53, 0.5);
    }
    EXPECT_FALSE(screen->isVisible());
    // Moves the map into its top left corner, away from Berlin. The offset is clamped at zero, so
    // the centre then reads as half the bounds: 187.5 across for bounds 375 wide. A second zoom to
    // the place would move it away from there.
    screen->setMapCenterPoint({0, 0});
    {
        Device again(navigation);
        EXPECT_EQ(screen->getMapCenterPoint(),
                  (pf::Point{screen->scrollView().bounds().width / 2, screen->scrollView().bounds().height / 2}));
    }
    // Changed while off-window: the flag clears, and the next appearance zooms. A record at
    // exactly (0, 0) hides the station marker but is still zoomed to.
    auto place = world.store->cityObject();
    // The coordinates change before the notification goes out, while no window shows the screen.
    // The notification therefore just clears the flag, and the third appearance does the zooming
    // with the new values.
    place->setLatitude(vbase::Number(0.0));
    place->setLongitude(vbase::Number(0.0));
    pf::NotificationCenter::defaultCenter().post(app::OVCurrentFavoriteChangedNotification);
    EXPECT_FALSE(OVMapViewController::zoomedToLocationRecord());
    {
        Device third(navigation);
        EXPECT_TRUE(OVMapViewController::zoomedToLocationRecord());
        EXPECT_TRUE(screen->scrollView().stationView().isHidden());
        const pf::Point centre = screen->scrollView().coordinateForPoint(screen->getMapCenterPoint());
        EXPECT_NEAR(centre.x, 0, 0.5);
        EXPECT_NEAR(centre.y, 0, 0.5);
    }
}

TEST_F(MapScreenTest, HandsNoOwnPositionWithoutAFix) {
    auto screen = MapScreenWorld::makeScreen();
    screen->loadViewIfNeeded();
    // Called directly, with no position reported beforehand, to show that setting the markers
    // leaves the marker for the user's own position hidden when there is none to hand over.
    screen->setLocationMarkers();
    EXPECT_TRUE(screen->scrollView().locationView().isHidden());
}

TEST_F(MapScreenTest, SendsItsPageEventsOnEveryAppearance) {
    auto screen = MapScreenWorld::makeScreen();
    auto navigation = inNavigation(screen);
    // The sink collects events for the whole process, so the count starts from its size at this
    // point. Events sent earlier, by this or another test, do not disturb the result.
    const auto before = pf::AnalyticsSink::shared().events().size();
    { Device phone(navigation); }
    { Device again(navigation); }
    int views = 0;
    const auto events = pf::AnalyticsSink::shared().events();
    // The comparison yields 0 or 1, so the sum is the number of page views among the new events.
    // Events with other names add nothing.
    for (std::size_t i = before; i < events.size(); ++i) views += events[i].name == "Maps_Tab_Page_View";
    EXPECT_EQ(views, 2);
}

// ---- The jump's refresh ----

TEST_F(MapScreenTest, RefreshWithCompletionAnswersOnceWithTheMenu) {
    auto screen = MapScreenWorld::makeScreen();
    auto menu = std::make_shared<RecordingLayerMenu>();
    // The recording menu is attached before the view loads and the refresh starts, so its list
    // holds each content the screen hands over from the beginning.
    screen->setLayerController(menu);
    screen->loadViewIfNeeded();
    std::vector<bool> answers;
    screen->refreshViewWithCompletionHandler([&](bool success) { answers.push_back(success); });
    // A second call while the first request runs waits for its outcome.
    screen->refreshViewWithCompletionHandler([&](bool success) { answers.push_back(success); });
    // Waits until both handlers have answered or 15 seconds have passed. The idle run afterwards
    // gives a surplus answer the chance to arrive, so comparing the whole list proves that each
    // handler was called exactly once.
    pf::RunLoop::main().runUntil([&] { return answers.size() == 2; }, 15.0);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_FALSE(screen->parameters().empty());
    ASSERT_FALSE(menu->contents.empty());
    // Each recorded content is an optional: a value means a menu was delivered, nullopt means the
    // menu was emptied. The last entry tells what state the menu was left in.
    EXPECT_TRUE(menu->contents.back());
    // No group is chosen on this path.
    EXPECT_FALSE(screen->currentGroup());

    // A stored menu answers at once, still once.
    answers.clear();
    // The first refresh has ended by now, so this call does not join a request. It is answered
    // from the menu that refresh stored.
    screen->refreshViewWithCompletionHandler([&](bool success) { answers.push_back(success); });
    pf::RunLoop::main().runUntil([&] { return !answers.empty(); }, 15.0);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool>{true}));
}

// The refresh's own request fails through the same notice as frame lists: the map service names
// it the menu's, so the menu goes and the handler, alone or joining a request under way, hears NO.
TEST_F(MapScreenTest, AFailedMenuRequestEmptiesTheMenuAndAnswersNo) {
    // Each pass makes its own screen and menu, so nothing recorded in the first pass counts in the
    // second.
    for (const bool joining : {false, true}) {
        SCOPED_TRACE(joining ? "joining a refresh under way" : "its own request");
        auto screen = MapScreenWorld::makeScreen();
        auto menu = std::make_shared<RecordingLayerMenu>();
        screen->setLayerController(menu);
        screen->loadViewIfNeeded();
        // Nothing listens there: the transfer fails.
        world.pointMapsAt("http://127.0.0.1:1");
        // This refresh carries no handler. It just gets a request under way, so that the next call
        // joins it instead of starting its own; both routes have to end in a single NO.
        if (joining) screen->refreshView();
        std::vector<bool> answers;
        screen->refreshViewWithCompletionHandler([&](bool success) { answers.push_back(success); });
        pf::RunLoop::main().runUntil([&] { return !answers.empty(); }, 30.0);
        pf::RunLoop::main().runUntilIdle();
        EXPECT_EQ(answers, (std::vector<bool>{false}));
        ASSERT_FALSE(menu->contents.empty());
        // The failure reaches the menu as nullopt, which empties it. Here there was no earlier
        // menu to fall back on, unlike in the test after this one.
        EXPECT_FALSE(menu->contents.back());
        EXPECT_TRUE(screen->parameters().empty());
    }
}

// A menu one to five days old answers at once and stays in use when the download after it fails:
// the handler hears YES once, the menu is not emptied, and a handler that joined the request hears
// the same.
TEST_F(MapScreenTest, AFailedDownloadAfterAnOldMenuKeepsThatMenu) {
    auto screen = MapScreenWorld::makeScreen();
    auto menu = std::make_shared<RecordingLayerMenu>();
    screen->setLayerController(menu);
    screen->loadViewIfNeeded();
    std::vector<bool> answers;
    screen->refreshViewWithCompletionHandler([&](bool success) { answers.push_back(success); });
    pf::RunLoop::main().runUntil([&] { return !answers.empty(); }, 15.0);
    pf::RunLoop::main().runUntilIdle();
    ASSERT_EQ(answers, (std::vector<bool>{true}));

    answers.clear();
    // Remembers how many contents the first refresh recorded, so the checks at the end look just
    // at what the second refresh told the menu.
    const std::size_t told = menu->contents.size();
    // Two days, 172800 seconds, falls inside the span of one to five days in which an old menu may
    // still answer but a new download is tried.
    world.env.clock().advance(2 * 86400.0);
    // Nothing listens there: the download fails.
    world.pointMapsAt("http://127.0.0.1:1");
    screen->refreshViewWithCompletionHandler([&](bool success) { answers.push_back(success); });
    screen->refreshViewWithCompletionHandler([&](bool success) { answers.push_back(success); });
    pf::RunLoop::main().runUntil([&] { return answers.size() == 2; }, 30.0);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    // This has to come first: all_of is true for an empty range, so without a new entry the check
    // below would pass without having checked anything.
    ASSERT_GT(menu->contents.size(), told);
    EXPECT_TRUE(std::all_of(menu->contents.begin() + static_cast<std::ptrdiff_t>(told), menu->contents.end(),
                            [](const auto& c) { return c.has_value(); }));
    EXPECT_FALSE(screen->parameters().empty());
}

// An error answer is a failed download whatever its body reads as: a stored menu stays in use
// while it may (the handler hears YES once, from it), and without one the handler hears NO once;
// the stored menu is never replaced.
TEST_F(MapScreenTest, AnErrorAnswerNeitherReplacesTheMenuNorAnswersYes) {
    // A second server beside the world's own. Pointing the store at one or the other switches
    // between good and bad answers without touching the good server's fixtures.
    testsupport::FixtureServer failing;
    struct Case {
        const char* name;
        testsupport::FixtureServer::Answer answer;
    };
    // The first case carries a body that would parse as a menu, so the status alone has to reject
    // it. The last two keep the default status and must be rejected for their content: unreadable
    // bytes and nothing at all.
    const Case cases[] = {
        {"500 with a readable menu",
         {.status = 500,
          .body = "<MapService><MapGroup id=\"err\"><MapParameterDescriptor id=\"err_eu\"/></MapGroup></MapService>",
          .contentType = "text/xml"}},
        {"404 page", {.status = 404, .body = "<html><body><h1>Not Found</h1></body></html>", .contentType = "text/html"}},
        {"garbage", {.body = "%PDF-1.4 \x01\x02"}},
        {"empty 200", {}},
    };
    // A second handler joins the request and hears its outcome: once both have answered, the
    // request, its download included, is over.
    auto refresh = [](OVMapViewController& screen) {
        std::vector<bool> answers;
        screen.refreshViewWithCompletionHandler([&](bool success) { answers.push_back(success); });
        screen.refreshViewWithCompletionHandler([&](bool success) { answers.push_back(success); });
        pf::RunLoop::main().runUntil([&] { return answers.size() >= 2; }, 15.0);
        pf::RunLoop::main().runUntilIdle();
        return answers;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bad answer is registered now but has no effect yet, because the first refresh of
        // each case still goes to the world's map server.
        failing.answer("//MapService.php", c.answer);
        auto screen = MapScreenWorld::makeScreen();
        auto menu = std::make_shared<RecordingLayerMenu>();
        screen->setLayerController(menu);
        screen->loadViewIfNeeded();
        world.pointMapsAt(world.maps.baseURL());
        ASSERT_EQ(refresh(*screen), (std::vector<bool>{true, true}));
        // Two copies of the good state are kept: the list the screen shows and the dictionary the
        // service stores. The first is compared after the failure with a usable menu, the second
        // after the failure with one that is too old.
        const pf::Array good = screen->parameters();
        const pf::Dictionary stored = screen->mapService()->mapParameterMenuCache();
        ASSERT_FALSE(good.empty());

        // Two days old: the stored menu answers, the download after it fails.
        world.env.clock().advance(2 * 86400.0);
        world.pointMapsAt(failing.baseURL());
        // Drops what the good refresh recorded, so the loop below sees just the contents told
        // during the failed one.
        menu->contents.clear();
        EXPECT_EQ(refresh(*screen), (std::vector<bool>{true, true}));
        EXPECT_EQ(pf::Value(screen->parameters()), pf::Value(good));
        // The menu may be told any number of times, but each time it must be the good list. A
        // nullopt in between would mean the menu was emptied for a moment, even if it came back.
        for (const auto& content : menu->contents) EXPECT_EQ(content, std::optional<pf::Array>(good));

        // Too old to answer: the failure is the only answer.
        world.env.clock().advance(4 * 86400.0);
        EXPECT_EQ(refresh(*screen), (std::vector<bool>{false, false}));
        // Even when the stored menu is too old to be used, 2 + 4 = 6 days, the failed download
        // must not overwrite it.
        EXPECT_EQ(pf::Value(screen->mapService()->mapParameterMenuCache()), pf::Value(stored));
        // The clock is not set back between cases. Each case moves it 2 + 4 + 2 = 8 days, so a
        // menu fetched in this case is past the five day limit when the next one starts, and the
        // next good refresh has to download.
        world.env.clock().advance(2 * 86400.0);
    }
}

// Frame lists and grid tiles fail through the same notice: they leave the menu alone.
TEST_F(MapScreenTest, OtherFailuresOnlyHideTheIndicator) {
    auto screen = MapScreenWorld::makeScreen();
    auto menu = std::make_shared<RecordingLayerMenu>();
    screen->setLayerController(menu);
    screen->loadViewIfNeeded();
    // Switched on by hand, so that its going off can be put down to the failure notice alone.
    pf::ui::Application::shared().setNetworkActivityIndicatorVisible(true);
    // The notice arrives with no menu request running. It carries the same service as a menu
    // failure would, so the service object by itself must not be taken as a sign that the menu
    // failed.
    screen->downloadFailedForService(*world.service, pf::Error{"test", 1, {}});
    EXPECT_FALSE(pf::ui::Application::shared().isNetworkActivityIndicatorVisible());
    EXPECT_TRUE(menu->contents.empty());
}

// ---- The badge cities' file ----

TEST_F(MapScreenTest, KeepsTheBadgeCitiesOverTwoLaunches) {
    {
        auto screen = MapScreenWorld::makeScreen();
        screen->loadViewIfNeeded();
        EXPECT_TRUE(screen->weatherCities().empty());
    }
    pf::Array list{MapScreenWorld::city(10, "Berlin", 52.52, 13.4, 1)->asDict(),
                   MapScreenWorld::city(11, "Hamburg", 53.55, 10.0, 2)->asDict()};
    // Written between the two launches: the first screen has already loaded without the file, and
    // the second reads it while loading its view.
    ASSERT_TRUE(pf::PropertyList::writeFile(weatherCitiesFile(), pf::Value(list), pf::PropertyList::Format::XML));
    auto screen = MapScreenWorld::makeScreen();
    screen->loadViewIfNeeded();
    ASSERT_EQ(screen->weatherCities().size(), 2u);
    EXPECT_EQ(screen->weatherCities()[1]->name(), "Hamburg");
    // The file is removed after it was read, so the one found after going to the background must
    // have been written from the cities in memory.
    std::filesystem::remove(weatherCitiesFile());
    screen->prepareForBackground();
    auto written = pf::PropertyList::readFile(weatherCitiesFile());
    // Checks both that the file reads and that its root is a list, since the next line goes
    // through both.
    ASSERT_TRUE(written && written->array());
    EXPECT_EQ(written->array()->size(), 2u);
}

TEST_F(MapScreenTest, AnUnreadableBadgeFileKeepsWhatReadsAndIsWrittenAgain) {
    // The first entry is a string where a dictionary is expected. It is skipped by itself and
    // Berlin after it is still read, which gives one city instead of none.
    pf::Array list{pf::Value("not a city"), MapScreenWorld::city(10, "Berlin", 52.52, 13.4, 1)->asDict()};
    ASSERT_TRUE(pf::PropertyList::writeFile(weatherCitiesFile(), pf::Value(list), pf::PropertyList::Format::XML));
    auto screen = MapScreenWorld::makeScreen();
    screen->loadViewIfNeeded();
    EXPECT_EQ(screen->weatherCities().size(), 1u);

    // A file that does not read, or holds no list, is kept aside before leaving writes over it.
    for (const std::string body : {"<plist><array><dict>", "<?xml version=\"1.0\"?><plist><dict/></plist>"}) {
        SCOPED_TRACE(body);
        // The stream is a temporary, closed at the end of this statement, so the whole body is on
        // disk before the screen below loads it. Truncating removes what the previous pass wrote.
        std::ofstream(weatherCitiesFile(), std::ios::trunc) << body;
        auto broken = MapScreenWorld::makeScreen();
        broken->loadViewIfNeeded();
        EXPECT_TRUE(broken->weatherCities().empty());
        broken->writeWeatherCities();
        auto written = pf::PropertyList::readFile(weatherCitiesFile());
        ASSERT_TRUE(written && written->array());
        // The copy put aside must hold the broken body byte for byte, while the original path now
        // holds a readable list. Removing the copy at the end lets the next pass find its own.
        const auto aside = testsupport::keptAside(weatherCitiesFile());
        ASSERT_TRUE(aside);
        std::ifstream in(*aside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), body);
        std::filesystem::remove(*aside);
    }
}

// ---- Layouts ----

TEST_F(MapScreenTest, TheNormalLayoutListsFiveButtonsBesideABorderedRegionButton) {
    auto screen = MapScreenWorld::makeScreen();
    screen->loadViewIfNeeded();
    // The layout is asked for directly, without a window, so this test does not depend on which
    // layout the screen would pick for its size.
    screen->setupRightNavItemForNormalScreen();
    const auto& items = screen->navigationItem().rightBarButtonItems();
    // Stops the test on a wrong count, because the lines below index up to 4.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0]->customView().get(), &screen->regionButton());
    EXPECT_EQ(items[1]->customView().get(), &screen->lockButton());
    EXPECT_EQ(items[2]->customView().get(), &screen->citiesButton());
    EXPECT_EQ(items[3]->customView().get(), &screen->locateMeButton());
    EXPECT_EQ(items[4]->customView().get(), &screen->globoraButton());
    // In this layout the region button shows the region's name inside a border. The small layout
    // does the opposite, with an image, no title and no border, so each layout has to undo what
    // the other sets.
    EXPECT_DOUBLE_EQ(screen->regionButton().frame().width, 103);
    EXPECT_DOUBLE_EQ(screen->regionButton().layer().borderWidth(), 1);
    EXPECT_DOUBLE_EQ(screen->regionButton().layer().cornerRadius(), 5);
    EXPECT_FALSE(screen->regionButton().isEnabled());
    EXPECT_EQ(screen->regionButton().currentTitle(), screen->currentRegion());
    EXPECT_FALSE(screen->regionButton().currentImage());
    EXPECT_EQ(screen->dtgDateStyle(), pf::DateFormatter::Style::Medium);
}

TEST_F(MapScreenTest, TheSmallLayoutHoldsFourButtonsInOneItem) {
    auto screen = MapScreenWorld::makeScreen();
    screen->loadViewIfNeeded();
    screen->setupRightNavItemForSmallScreen();
    const auto& items = screen->navigationItem().rightBarButtonItems();
    ASSERT_EQ(items.size(), 1u);
    auto holder = items.front()->customView();
    ASSERT_TRUE(holder);
    // The buttons start 30 points apart but are 33 wide, so neighbours overlap by 3: 0 to 33, 30
    // to 63, 60 to 93, and the region button from 90 to 130, where the holder ends. The lock
    // button has no place here.
    EXPECT_EQ(holder->frame(), (pf::Rect{5, 0, 130, 40}));
    EXPECT_EQ(screen->regionButton().frame(), (pf::Rect{90, 4, 40, 33}));
    EXPECT_EQ(screen->citiesButton().frame(), (pf::Rect{60, 4, 33, 33}));
    EXPECT_EQ(screen->locateMeButton().frame(), (pf::Rect{30, 4, 33, 33}));
    EXPECT_EQ(screen->globoraButton().frame(), (pf::Rect{0, 4, 33, 33}));
    EXPECT_EQ(screen->regionButton().superview(), holder.get());
    EXPECT_FALSE(screen->regionButton().currentTitle());
    EXPECT_TRUE(screen->regionButton().currentImage());
    EXPECT_DOUBLE_EQ(screen->regionButton().layer().borderWidth(), 0);
    EXPECT_EQ(screen->dtgDateStyle(), pf::DateFormatter::Style::Short);

    // The very small layout: no right items, the left item's view in a new item.
    auto title = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 80, 30});
    // The left item is replaced while its view is kept, so afterwards the item must be a different
    // object holding the same title view.
    auto left = pf::ui::BarButtonItem::withCustomView(title);
    screen->navigationItem().setLeftBarButtonItem(left);
    screen->setupRightNavItemForVerySmallScreen();
    EXPECT_TRUE(screen->navigationItem().rightBarButtonItems().empty());
    ASSERT_TRUE(screen->navigationItem().leftBarButtonItem());
    EXPECT_NE(screen->navigationItem().leftBarButtonItem(), left);
    EXPECT_EQ(screen->navigationItem().leftBarButtonItem()->customView(), title);
}

TEST_F(MapScreenTest, ATabletGetsTheNormalLayoutAndTheMediumDateStyle) {
    // Set before the screen is made, and declared first so that it is destroyed last: the device
    // kind goes back to phone after the Device and the screen are gone. The kind and the window
    // size are separate, so the Device below is told about the tablet too.
    mapstest::Idiom tablet(true);
    auto screen = MapScreenWorld::makeScreen();
    auto navigation = inNavigation(screen);
    Device device(navigation, true);
    EXPECT_EQ(screen->navigationItem().rightBarButtonItems().size(), 5u);
    EXPECT_EQ(screen->dtgDateStyle(), pf::DateFormatter::Style::Medium);
    EXPECT_EQ(screen->supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskAll);
    // Five right items: the left part leaves 300 points.
    EXPECT_DOUBLE_EQ(screen->leftContainer().frame().width, screen->view().bounds().width - 300);
}

// ---- Rotation ----

TEST_F(MapScreenTest, APhoneOnItsSideHidesTheBarAndMovesTheControlsWithATranslucentTabBar) {
    auto screen = MapScreenWorld::makeScreen();
    auto navigation = inNavigation(screen);
    auto tabs = std::make_shared<pf::ui::TabBarController>();
    tabs->setViewControllers({navigation});
    auto container = std::make_shared<app::OVMapViewContainer>();
    container->setMapViewController(screen);
    // The screen is handed a plain pointer, so the local container has to stay alive through the
    // rotations below.
    screen->setContainerController(container.get());
    Device phone(tabs);
    EXPECT_EQ(screen->supportedInterfaceOrientations(), pf::ui::InterfaceOrientationMaskAllButUpsideDown);

    // The container's view lies in no hierarchy: nothing happens.
    screen->checkRotation(pf::ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_FALSE(screen->isLandscapeMode());

    container->loadViewIfNeeded();
    // Puts the container's view into the window, which lifts the condition that made the first
    // rotation do nothing.
    phone.window().addSubview(container->viewPtr());
    ASSERT_TRUE(tabs->tabBar().isTranslucent());
    // The shown screen asks the map server for its menu: turned while none has come, the time
    // over the map stays hidden; once a group and layer are chosen, it shows on its side only.
    const bool chosen = pf::RunLoop::main().runUntil(
        [&] { return screen->currentGroup() && screen->currentParameterID(); }, 15.0);
    ASSERT_TRUE(chosen);
    // The resting position is read after the menu has arrived and before the first turn. Both
    // later positions are measured against it.
    const double y = screen->controlsView().frame().y;
    const double height = tabs->tabBar().frame().height;
    screen->checkRotation(pf::ui::InterfaceOrientation::LandscapeRight);
    EXPECT_TRUE(screen->isLandscapeMode());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // The controls move down by the height of the tab bar: from 500 to 549 with a bar 49 high.
    // Turning back to portrait takes the same amount off again.
    EXPECT_DOUBLE_EQ(screen->controlsView().frame().y, y + height);
    EXPECT_FALSE(screen->timestamp().isHidden());
    // The same orientation again moves nothing.
    screen->checkRotation(pf::ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_DOUBLE_EQ(screen->controlsView().frame().y, y + height);
    screen->checkRotation(pf::ui::InterfaceOrientation::Portrait);
    EXPECT_FALSE(screen->isLandscapeMode());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_DOUBLE_EQ(screen->controlsView().frame().y, y);
    EXPECT_TRUE(screen->timestamp().isHidden());
    container->view().removeFromSuperview();
}

TEST_F(MapScreenTest, KeepsTheMapCentreClampedToTheContent) {
    auto screen = MapScreenWorld::makeScreen();
    Device phone(inNavigation(screen));
    auto& map = screen->scrollView();
    // Centring on a point outside the content would need a negative offset, so the offset stops at
    // zero.
    screen->setMapCenterPoint({-500, -500});
    EXPECT_EQ(map.contentOffset(), (pf::Point{0, 0}));
    screen->setMapCenterPoint({1e6, 1e6});
    // At the far end the offset stops where the last of the content meets the edge of the view:
    // 1024 − 375 = 649 for content 1024 wide in bounds 375 wide.
    EXPECT_DOUBLE_EQ(map.contentOffset().x, map.contentSize().width - map.bounds().width);
    EXPECT_DOUBLE_EQ(map.contentOffset().y, map.contentSize().height - map.bounds().height);
}

// A map shorter than the given height grows to it, by a single-precision factor; a taller one stays.
TEST_F(MapScreenTest, TheMinimumZoomFillsTheGivenHeight) {
    auto screen = MapScreenWorld::makeScreen();
    Device phone(inNavigation(screen));
    auto& map = screen->scrollView();
    map.setZoomScale(1.0);
    phone.settle();
    // The scale and height are read back after settling, so the expectations below start from what
    // the map really holds.
    const double scale = map.zoomScale();
    const double height = map.contentSize().height;
    screen->applyMinimumZoomScaleForSize({375, height / 2});
    // Moves the clock past the end of a possible zoom animation, then settles. Without it the
    // scale could be read before the zoom arrives.
    world.env.clock().advance(1.0);
    phone.settle();
    EXPECT_DOUBLE_EQ(map.zoomScale(), scale);
    screen->applyMinimumZoomScaleForSize({375, height * 1.3});
    world.env.clock().advance(1.0);
    phone.settle();
    // The factor is narrowed to float on purpose. 1.3 as a float is about 1.29999995, too far from
    // the double 1.3 for EXPECT_DOUBLE_EQ, so the cast must match the precision the screen uses.
    EXPECT_DOUBLE_EQ(map.zoomScale(), scale * static_cast<float>(1.3));
}

// The centring that goes with a size change stops the zoom that fills the taller window before
// it arrives: the zoom is asked again, and the map ends filling the window, at rest.
TEST_F(MapScreenTest, ASizeChangeFillsTheTallerWindowAndLeavesTheMapAtRest) {
    auto screen = MapScreenWorld::makeScreen();
    Device phone(inNavigation(screen));
    auto& map = screen->scrollView();
    // From the same scale whatever the screen zoomed to on its own, so that the fill is in reach.
    map.setZoomScale(1.0);
    phone.settle();
    // Rounded up to a whole point: a content height of 512 gives 665.6, so the window becomes 666
    // high. The width stays 375, so just the height asks for a zoom.
    const double taller = std::ceil(map.contentSize().height * 1.3);
    pf::ui::TransitionCoordinator::transitionWindowToSize(phone.window(), {375, taller});
    world.env.clock().advance(1.0);
    phone.settle();
    EXPECT_FALSE(map.isZooming());
    EXPECT_FALSE(map.isZoomingAnimation());
    // One point of slack, because the zoom factor is rounded and the content may end slightly
    // under the window's height.
    EXPECT_GE(map.contentSize().height, taller - 1) << "the map fills the taller window";
}

TEST_F(MapScreenTest, GoingToTheBackgroundDismissesWithoutAnimation) {
    auto screen = MapScreenWorld::makeScreen();
    auto navigation = inNavigation(screen);
    Device phone(navigation);
    screen->presentViewController(std::make_shared<pf::ui::ViewController>(), false);
    phone.settle();
    ASSERT_TRUE(screen->presentedViewController());
    // The clock is not moved between this call and the check. An animated dismissal would still
    // show the controller at that point, as the store page test below relies on.
    screen->prepareForBackground();
    phone.settle();
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_TRUE(std::filesystem::exists(weatherCitiesFile()));
}

// The user closes a store page the screen shows: it goes with its animation.
TEST_F(MapScreenTest, AFinishedStorePageIsDismissedAnimated) {
    auto screen = MapScreenWorld::makeScreen();
    auto navigation = inNavigation(screen);
    Device phone(navigation);
    auto page = std::make_shared<pf::ui::StoreProductViewController>();
    page->setDelegate(std::static_pointer_cast<pf::ui::StoreProductViewControllerDelegate>(screen));
    screen->presentViewController(page, false);
    phone.settle();
    ASSERT_EQ(screen->presentedViewController(), page.get());
    page->finish();
    // Still presented right after finishing, because the dismissal is animated and the clock has
    // not moved. Advancing it by a second completes the animation, and the page is gone.
    EXPECT_TRUE(screen->presentedViewController());
    world.env.clock().advance(1.0);
    phone.settle();
    EXPECT_FALSE(screen->presentedViewController());
}

}  // namespace
