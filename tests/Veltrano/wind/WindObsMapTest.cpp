#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tab/OVMapViewContainer.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/wind/page/WindObsCellView.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Timer.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The map screen: the zooms it was asked for.
class MapScreen : public app::OVMapViewController {
public:
    // Reports success at once, so a refresh of the map tab loads nothing.
    void refreshViewWithCompletionHandler(std::function<void(bool)> completion) override { completion(true); }
    // Records the request instead of moving a map, which lets the test check both the place and
    // the layer.
    void zoomToLocation(const vbase::LocationResult& location, const std::string& parameter) override {
        zooms.emplace_back(location.uid()->integerValue(), parameter);
    }
    std::vector<std::pair<std::int64_t, std::string>> zooms;
};

// Puts the recording screen into the real container. It exists only once the tab's view has
// loaded, so screen() answers null for a tab that was never opened.
class MapTab : public app::OVMapViewContainer {
public:
    void viewDidLoad() override {
        OVMapViewContainer::viewDidLoad();
        screen_ = std::make_shared<MapScreen>();
        setMapViewController(screen_);
    }
    MapScreen* screen() const { return screen_.get(); }

private:
    std::shared_ptr<MapScreen> screen_;
};

// Launches a whole application for each test. The environment is the first member, so it is set up
// before the server, the fakes and the application and goes away after them.
class WindObsMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::registerTabStoryboards();
        // The scene has to be registered before launch, when the tabs are built; the tap test
        // later finds its map tab by this type.
        pf::ui::Storyboard::registerScene<MapTab>("maps", "root");
        app::AppSettings settings;
        settings.weatherHost = server_.baseURL();
        settings.locationIDHost = server_.baseURL();
        settings.mapHost = server_.baseURL();
        // The row's jump reaches the map tab through the root's neighbour.
        auto neighbours = fakes_.neighbours();
        app::AppComposition::fillNeighbours(neighbours);
        delegate_ = std::make_shared<app::AppDelegate>(settings, std::move(neighbours));
        application_.setDelegate(delegate_);
        application_.launch({"Veltrano", "-ui_testing"});
        // The row reaches the delegate through the shared application.
        pf::ui::Application::shared().setDelegate(delegate_);
        pf::RunLoop::main().runUntilIdle();
        // The store's timer is stopped once the launch has settled, so that it starts no work of
        // its own while the tests wait or move the clock on.
        delegate_->dataStore()->timer()->invalidate();
    }
    void TearDown() override {
        // The shared application outlives the fixture, so the delegate set in SetUp is taken back
        // here.
        pf::ui::Application::shared().setDelegate(nullptr);
        application_.setDelegate(nullptr);
    }

    // Inserts a record into the service's own context, dated ten minutes (600 seconds) before the
    // test clock's present, with wind, direction and temperatures filled in.
    std::shared_ptr<vbase::WSObs> observation() {
        auto record = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSObs>(vbase::WeatherStoreModel::kObsEntity);
        record->setDate(pf::Date(env_.clock().now().timeIntervalSince1970() - 600));
        record->setFf(10.0), record->setDd(200), record->setTt(5.0), record->setTd(1.0);
        return record;
    }

    testsupport::TestEnvironment env_;
    testsupport::FixtureServer server_;
    shelltest::AppFakes fakes_;
    pf::ui::Application application_;
    std::shared_ptr<app::AppDelegate> delegate_;
    std::shared_ptr<vbase::LocationResult> berlin_ = shelltest::place(18228265, "Berlin", 52.53, 13.38, "Europe/Berlin");
};

}  // namespace

TEST_F(WindObsMapTest, ATapOnTheMapOpensTheMapTabOnItsLayer) {
    auto& tabs = *delegate_->tabBarController();
    // Starting on the first tab makes the check at the end meaningful: the map tab can only be the
    // selected one if the tap switched to it.
    tabs.setSelectedIndex(0);
    // The row gets a window of its own, apart from the tab bar, so nothing but the delegate links
    // the tap to the tabs.
    auto screen = std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 667}, 2);
    pf::ui::Window window(screen);
    auto row = std::make_shared<app::WindObsCellView>();
    row->setFrame({0, 0, 375, 187});
    window.addSubview(row);
    window.makeKeyAndVisible();
    // The row asks the shared loader for its own picture; its answer must not replace the one
    // handed in below while the tap is on its way.
    bool loaded = false;
    // Observing starts before setData, so that even an immediate answer is noticed.
    const pf::NotificationToken token = pf::NotificationCenter::defaultCenter().addObserver(
        "WeatherMapTileLoaderNotification", nullptr, [&](const pf::Notification&) { loaded = true; });
    row->setData(observation(), berlin_);
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return loaded; }));
    // The flag only shows that the notification went out; idling lets the remaining work it caused
    // finish before the picture is replaced.
    pf::RunLoop::main().runUntilIdle();
    app::MapParameterImage picture;
    picture.dtg = env_.clock().now();
    picture.descriptor = std::make_shared<vbase::MapParameterDescriptor>();
    // The identifier and the name differ in case on purpose: the zoom checked below must carry
    // \"radar\", the identifier, and not the name.
    picture.descriptor->setParamID(std::string("radar"));
    picture.descriptor->setName(std::string("Radar"));
    row->setMapViewForMapParameterImage(picture);
    pf::ui::testing::Driver(window).tap(row->mapContainerView());
    pf::RunLoop::main().runUntilIdle();
    MapTab* map = nullptr;
    // Finds the map tab by its type, so the test does not depend on the order of the tabs.
    for (const auto& tab : tabs.viewControllers()) {
        if (auto* found = dynamic_cast<MapTab*>(tab.get())) map = found;
    }
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(tabs.selectedViewController(), map);
    ASSERT_NE(map->screen(), nullptr);
    // One tap must lead to one zoom; a second entry would mean that the tap was handled twice.
    ASSERT_EQ(map->screen()->zooms.size(), 1u);
    EXPECT_EQ(map->screen()->zooms[0], (std::pair<std::int64_t, std::string>{18228265, "radar"}));
}

TEST_F(WindObsMapTest, NoMapIsAskedForDuringABackgroundFetch) {
    auto row = std::make_shared<app::WindObsCellView>();
    row->setFrame({0, 0, 375, 187});
    // A stored observation gone old makes the fetch download, which takes a while.
    const auto city = delegate_->dataStore()->cityObject();
    pf::DateFormatter stamp;
    stamp.setDateFormat("yyyy-MM-dd'T'HH:mm:ss'Z'");
    // The Z in the format is a quoted literal, so only a formatter set to UTC makes the stamp tell
    // the right time.
    stamp.setTimeZone(pf::TimeZone::utc());
    const std::string feed = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<weatherfeed mode=\"observation\"><observation expires=\"1\">"
                             "<obs dtg=\"" + stamp.stringFromDate(env_.clock().now()) +
                             "\" tt=\"5.0\" ff=\"7\" dd=\"240\"/></observation></weatherfeed>";
    // The import reports on the store's queue.
    std::atomic<bool> imported = false;
    vbase::WeatherService::sharedManager().parseAndImportWeatherData(pf::Data(feed.begin(), feed.end()), city,
                                                                     [&](bool, const pf::Error&) { imported = true; });
    pf::RunLoop::main().runUntil([&] { return imported.load(); });
    // Moves the clock an hour past the observation just imported, which makes it old enough for
    // the fetch to download.
    env_.clock().advance(3600);
    bool fetched = false;
    delegate_->performFetch(application_, [&](auto) { fetched = true; });
    // The fetch must still be running when the row gets its data; had it finished already, the
    // comparison of request counts would say nothing about this case.
    ASSERT_TRUE(delegate_->fetchingInBackground());
    // Counted before setData and compared only after the fetch has ended and the loop is idle, so
    // a request put off until later would show as well. In the tap test the same setData call does
    // bring a picture.
    const int before = app::WeatherMapTileLoader::sharedInstance().requests();
    row->setData(observation(), berlin_);
    pf::RunLoop::main().runUntil([&] { return fetched; }, 30);
    EXPECT_TRUE(fetched);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(app::WeatherMapTileLoader::sharedInstance().requests(), before);
}
