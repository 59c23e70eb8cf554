#include <gtest/gtest.h>

#include <string>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"
#include "Veltrano/forecast/warnings/SettingsDVAlertsViewController.h"
#include "Veltrano/shell/onboarding/WelcomeViewController.h"
#include "Veltrano/wind/day/WindDayViewController.h"
#include "Veltrano/wind/page/WindThemeLocationViewController.h"
#include "Veltrano/wind/settings/WindThemeSettingsTableViewController.h"
#include "platform/ui/storyboard/InterfaceRegistry.h"
#include "platform/ui/storyboard/Nib.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Every interface file the application opens by name is there once the composition has run:
// the tabs, the graphs, the maps and their player, the favourites, settings, welcome pages and
// the station login.
TEST(AppCompositionTest, RegistersEveryStoryboardAndNibTheApplicationOpensByName) {
    testsupport::TestEnvironment env;
    app::AppComposition::registerInterface(app::AppSettings{});
    for (const char* name : {"weather", "graphs", "maps", "rad-sat", "more", "webcams", "favorites", "settings", "welcome"})
        EXPECT_TRUE(pf::ui::Storyboard::named(name)) << name;
    for (const char* nib : {"NALoginView", "ModalWebViewController"}) EXPECT_TRUE(pf::ui::Nib::exists(nib)) << nib;
}

// The wind look's pages live in the weather tab's storyboard beside the weather pages, which stay
// the tab's first screen.
// The settings offer the features' items beside their own: the warnings and the wind look.
TEST(AppCompositionTest, TheSettingsHoldTheFeaturesItems) {
    testsupport::TestEnvironment env;
    app::AppComposition::registerSettings();
    const auto settings = pf::ui::InterfaceRegistry::shared().findStoryboard("settings");
    ASSERT_TRUE(settings);
    for (const char* scene : {app::SettingsDVAlertsViewController::kNibName, app::WindThemeSettingsTableViewController::kIdentifier})
        EXPECT_TRUE(settings->scene(scene)) << scene;
    EXPECT_TRUE(pf::ui::Nib::exists(app::WindThemeSettingsTableViewController::kNibName));
}

TEST(AppCompositionTest, TheWeatherTabHoldsTheWindLooksScenesAndStartsOnTheWeatherPages) {
    testsupport::TestEnvironment env;
    app::AppComposition::registerWeatherTab();
    const auto tab = pf::ui::InterfaceRegistry::shared().findStoryboard("weather");
    ASSERT_TRUE(tab);
    for (const char* scene : {app::WeatherPageViewController::kStoryboardIdentifier,
                              app::WindThemeLocationViewController::kStoryboardIdentifier,
                              app::WindDayViewController::kStoryboardIdentifier})
        EXPECT_TRUE(tab->scene(scene)) << scene;
    EXPECT_EQ(tab->initialScene(), app::WeatherPageViewController::kNavigationIdentifier);
}

TEST(AppCompositionTest, FillsTheLaunchNeighboursWithTheRealOnesUnlessAHostGaveItsOwn) {
    testsupport::TestEnvironment env;
    app::AppNeighbours neighbours;
    app::AppComposition::fillNeighbours(neighbours);
    EXPECT_EQ(neighbours.mapTileLoader, app::WeatherMapTileLoader::shared());
    EXPECT_TRUE(std::dynamic_pointer_cast<app::WelcomeScreenTest>(neighbours.welcome));
    EXPECT_TRUE(neighbours.makeWebPage);
    EXPECT_TRUE(neighbours.synchronizeStations);
    EXPECT_TRUE(neighbours.jumpToMap);

    app::AppNeighbours given;
    given.mapTileLoader = app::WeatherMapTileLoader::create();
    const auto own = given.mapTileLoader;
    app::AppComposition::fillNeighbours(given);
    EXPECT_EQ(given.mapTileLoader, own);
}

}  // namespace
