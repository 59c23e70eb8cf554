/*
 * Drives the app through its real controllers against a test world that supplies both the store
 * and the station service. The stages depend on one another: sign-in fills the store's station
 * list, one entry of that list becomes the current city, the page's title button presents the
 * charts for it, and the charts open the sort screen. Two pumps alternate throughout, the world's
 * for service and store work and the phone's for the screens, and results are checked after both
 * have settled. The device manager, user defaults and appearance are process-wide, so state in
 * them outlasts the local objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/forecast/common/ForecastStoryboard.h"
#include "Veltrano/forecast/page/WeatherViewController.h"
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/station/charts/NAChartView.h"
#include "Veltrano/station/charts/NAChartsSortViewController.h"
#include "Veltrano/station/charts/NAChartsViewController.h"
#include "Veltrano/station/charts/StationChartOrder.h"
#include "Veltrano/station/history/HistoryDataReceiver.h"
#include "Veltrano/station/login/NALoginViewController.h"
#include "Veltrano/station/sync/NADeviceManager.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "tests/Veltrano/forecast/ForecastPhone.h"
#include "tests/Veltrano/station/StationLaunch.h"
#include "tools/feed-server/StationFixture.h"

namespace {

using tools::StationFixture;
using tools::StationService;

// The user's whole way: signing in on the login screen, the sync it starts, the station's weather
// page, its title button opening the station's charts, the order screen, and back to the charts
// in the new order.
TEST(StationScreensEndToEndTest, LoginSyncStationPageChartsSortAndBack) {
    stationtest::StationWorld world;
    // Switched on before the launch below, so the app already starts with it.
    world.store->setNetatmoEnabled(true);
    app::ShellAppearance::setupAppearance(nullptr);
    // Built from world and declared after it, so C++ destroys the launched app first.
    stationtest::LaunchedApp launched(world);
    // An empty list here means the two stations awaited later can only come from this sign-in.
    ASSERT_TRUE(world.store->netatmoStations().empty()) << "not linked yet";
    app::NALoginViewController::registerNib();
    app::AppComposition::registerWeatherTab();

    // Login.
    auto root = std::make_shared<pf::ui::ViewController>();
    {
        // This phone lives only for the login block; root is declared outside and outlives it, and
        // the station page later gets a phone of its own.
        forecasttest::Phone phone(root);
        app::NALoginViewController::presentOver(*root, false);
        phone.settle();
        auto* navigation = dynamic_cast<pf::ui::NavigationController*>(root->presentedViewController());
        ASSERT_TRUE(navigation);
        auto login = std::dynamic_pointer_cast<app::NALoginViewController>(navigation->viewControllers().front());
        ASSERT_TRUE(login);
        login->emailEditItem()->setText(world.service().accountMail());
        login->pwdEditItem()->setText(world.service().accountPassword());
        phone.driver().tap(*login->loginButton());
        auto& manager = app::NADeviceManager::sharedManager();
        // The sign-in is waited for first, because isSyncing() can also be false before a sync has
        // begun. Leaving kSigningIn doesn't prove success; the station checks below do that.
        world.runUntil([&] { return app::NAAPI::gUserAPI().state() != app::NAAPI::kSigningIn; });
        world.runUntil([&] { return !manager.isSyncing(); });
        world.settle();
        phone.settle();
        EXPECT_FALSE(root->presentedViewController()) << "the login screen closed";
    }

    // Sync: both stations are places now, once their place identifiers and countries are looked up.
    world.runUntil([&] {
        const pf::Array& list = world.store->netatmoStations();
        // The size test is needed because all_of is true for an empty list. With two stations and
        // one country still null, the wait goes on.
        return list.size() == 2 && std::all_of(list.begin(), list.end(), [](const pf::Value& s) { return !s["country"].isNull(); });
    });
    world.settle();
    const pf::Array stations = world.store->netatmoStations();
    ASSERT_EQ(stations.size(), 2u);
    std::shared_ptr<vbase::LocationResult> potsdam;
    for (const pf::Value& entry : stations) {
        auto place = vbase::LocationResult::locationResultWithDict(*entry.dictionary());
        // Matched by device id, so the order in which the sync stored the stations doesn't matter.
        if (place->deviceId() == std::string(StationFixture::kPotsdamStation)) potsdam = place;
    }
    ASSERT_TRUE(potsdam);

    // The station's page (not the own position's) and its title button.
    pf::UserDefaults::standardUserDefaults().setBool(false, app::keys::kEnableSmartFavorite);
    world.store->setSmartFavoriteActive(false);
    auto pages = pf::ui::Storyboard::named(app::ForecastStoryboard::kName)
                     ->instantiate<app::WeatherPageViewController>(app::WeatherPageViewController::kStoryboardIdentifier);
    ASSERT_TRUE(pages);
    pages->setStore(world.store);
    forecasttest::Phone phone(pages);
    world.settle();
    phone.settle();
    // Set once the page is already up, so the page has to follow a change of city rather than just
    // read it at the start.
    world.store->setCityObject(potsdam);
    ASSERT_TRUE(world.store->cityObject());
    EXPECT_EQ(world.store->cityObject()->deviceId(), std::string(StationFixture::kPotsdamStation));
    world.settle();
    phone.settle();
    // The same check as before settling: it shows that none of the work run in between replaced
    // the chosen city.
    EXPECT_EQ(world.store->cityObject()->deviceId(), std::string(StationFixture::kPotsdamStation));
    ASSERT_TRUE(pages->navigationItem().titleView());
    ASSERT_TRUE(pages->shownPage());
    EXPECT_EQ(pages->shownPage()->location()->deviceId(), std::string(StationFixture::kPotsdamStation));
    // Drops the requests of sign-in and sync, so the count further down covers only what opening
    // the charts causes.
    world.service().clearRequests();
    auto* title = dynamic_cast<pf::ui::Button*>(pages->navigationItem().titleView().get());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->currentTitle(), std::optional<std::string>("Potsdam Garden"));
    phone.driver().tap(*title);
    phone.settle();
    // A raw pointer that doesn't keep the controller alive; it is used only while the charts are
    // still presented.
    auto* navigation = dynamic_cast<pf::ui::NavigationController*>(pages->presentedViewController());
    ASSERT_TRUE(navigation);
    auto charts = std::dynamic_pointer_cast<app::NAChartsViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(charts);
    EXPECT_EQ(charts->deviceId(), StationFixture::kPotsdamStation);

    // The charts: the history of all five modules, today in view.
    world.runUntil([&] { return charts->dataReceiver()->requests().empty(); });
    world.settle();
    phone.settle();
    const auto paths = world.paths();
    // An exact count: a module left out would give 4, one asked for twice 6.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), StationService::kMeasurePath), 5);
    EXPECT_EQ(charts->navigationItem().title(), "Potsdam Garden");
    EXPECT_EQ(charts->chartOrderArray(), app::StationChartOrder::defaultOrder());
    for (const std::string& key : charts->chartOrderArray()) EXPECT_TRUE(charts->chartForKey(key)->measures()) << key;

    // Sort: the wind gauge to the top, and back.
    ASSERT_EQ(charts->navigationItem().rightBarButtonItems().size(), 1u);
    EXPECT_TRUE(charts->navigationItem().rightBarButtonItems()[0]->performAction());
    phone.settle();
    auto sort = std::dynamic_pointer_cast<app::NAChartsSortViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(sort);
    // Index 8 is the ninth row, the wind gauge's place in the default order. Moved to 0, it pushes
    // the former rows 0 to 7 down by one.
    sort->tableView().moveRowFromUser({0, 8}, {0, 0});
    navigation->popViewController(false);
    phone.settle();
    // It must be the same charts object as before, so the new order has to reach a living screen,
    // not one built afresh.
    ASSERT_EQ(navigation->viewControllers().back(), charts);
    ASSERT_FALSE(charts->chartOrderArray().empty());
    EXPECT_EQ(charts->chartOrderArray().front(), "NAchartPositionWindGauge");
    // The key list alone could change without a new layout; a y of 72 shows that the chart's view
    // has moved as well.
    EXPECT_EQ(charts->chartForKey("NAchartPositionWindGauge")->frame().y, 44 + 28);
    // Read back from the defaults rather than from the controller, which proves that the order was
    // saved.
    const auto stored = app::StationChartOrder::stored(pf::UserDefaults::standardUserDefaults());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->front(), "NAchartPositionWindGauge");

    // Closed: the page is back.
    EXPECT_TRUE(charts->navigationItem().leftBarButtonItems()[0]->performAction());
    phone.settle();
    EXPECT_FALSE(pages->presentedViewController());
    // The saved order and the appearance rules would otherwise carry over into later tests in the
    // same process, where the charts are expected in default order.
    pf::UserDefaults::standardUserDefaults().removeObjectForKey(app::StationChartOrder::kSortingKey);
    pf::ui::Appearance::shared().removeAllRules();
}

}  // namespace
