/*
 * Puts the weather tab together for tests. TabWorld registers the tab's storyboard, makes the
 * application active and hands out a page view wired to its store and to a Delegate that records
 * requests; TabPhone then shows that page view in a window and lays it out. The delegate's network
 * and root fields are read when the page view asks, so a test can change them after makePages().
 * The neighbours point into the TabWorld, which must therefore outlive the pages' use of them.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/neighbours/AppNeighbours.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "platform/location/LocationSimulator.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controller/TabBarController.h"
#include "tests/Veltrano/forecast/page/PageWorld.h"

namespace tabtest {

using pagetest::PageWorld;

// What the page view asked of the application delegate.
struct Delegate {
    int refreshes = 0;
    bool network = true;
    pf::ui::ViewController* root = nullptr;
    std::shared_ptr<app::WelcomeTest> welcome;

    // Each function holds this, so the Delegate must neither move nor go away while the neighbours
    // are in use.
    app::WeatherTabNeighbours neighbours() {
        app::WeatherTabNeighbours made;
        made.refreshSmartFavorite = [this] { ++refreshes; };
        made.networkAvailable = [this] { return network; };
        made.rootViewController = [this] { return root; };
        made.welcome = [this] { return welcome; };
        return made;
    }
};

// A phone window with the weather tab: the page view in a navigation controller, inside a tab
// bar controller unless told otherwise.
class TabPhone {
public:
    explicit TabPhone(std::shared_ptr<app::WeatherPageViewController> pages, bool tabBar = true)
        : screen_(std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 667}, 2, pf::EdgeInsets{20, 0, 0, 0})),
          window_(std::make_shared<pf::ui::Window>(screen_)),
          navigation_(std::make_shared<pf::ui::NavigationController>(std::move(pages))),
          driver_(*window_) {
        if (tabBar) {
            tabs_ = std::make_shared<pf::ui::TabBarController>();
            tabs_->setViewControllers({navigation_});
            window_->setRootViewController(tabs_);
        } else {
            window_->setRootViewController(navigation_);
        }
        window_->makeKeyAndVisible();
        settle();
    }
    // Takes the controllers out of the window even when a test still holds the page view.
    ~TabPhone() { window_->setRootViewController(nullptr); }

    void settle() {
        // Running the loop can call for a new layout and a layout can queue more work, so the two
        // take turns for a fixed three rounds.
        for (int i = 0; i < 3; ++i) {
            pf::RunLoop::main().runUntilIdle();
            window_->layoutIfNeeded();
        }
    }
    pf::ui::Window& window() { return *window_; }
    pf::ui::NavigationController& navigation() { return *navigation_; }
    pf::ui::ViewController& root() { return *window_->rootViewController(); }
    pf::ui::testing::Driver& driver() { return driver_; }

private:
    std::shared_ptr<pf::ui::Screen> screen_;
    std::shared_ptr<pf::ui::Window> window_;
    std::shared_ptr<pf::ui::NavigationController> navigation_;
    std::shared_ptr<pf::ui::TabBarController> tabs_;
    // Built from *window_, so it must stay declared after it: members are initialised in the order
    // of declaration.
    pf::ui::testing::Driver driver_;
};

inline std::shared_ptr<vbase::LocationResult> station(std::int64_t uid, const std::string& name,
                                                      std::optional<std::string> deviceId) {
    // Stations made here lie at the same point and in the same zone, so a test cannot tell them
    // apart by position.
    auto made = PageWorld::placeAt(uid, name, 52.4, 13.1, "Europe/Berlin");
    made->setDeviceId(std::move(deviceId));
    return made;
}

inline pf::Array dictionaries(const std::vector<std::shared_ptr<vbase::LocationResult>>& places) {
    pf::Array list;
    for (const auto& place : places) list.emplace_back(place->asDict());
    return list;
}

// Category events sent so far with that category and action.
inline int eventCount(const std::string& category, const std::string& action) {
    int count = 0;
    // Category "menu" and action "open" give "id-menu-open"; events without that parameter, or
    // with a value that is not a string, are not counted.
    const std::string id = "id-" + category + "-" + action;
    for (const auto& event : pf::AnalyticsSink::shared().events()) {
        const auto* sent = pf::find(event.parameters, app::AnalyticsWrapper::kItemIDKey);
        if (sent && sent->string() && *sent->string() == id) ++count;
    }
    return count;
}

// The page view of a sandbox's store, with recording delegate neighbours and the tab's
// storyboard; the application active.
class TabWorld {
public:
    TabWorld() {
        app::AppComposition::registerWeatherTab();
        pf::ui::Application::shared().becomeActive();
    }
    ~TabWorld() {
        // The application object is shared, so an indicator left on would still be on in the next
        // test.
        pf::ui::Application::shared().setNetworkActivityIndicatorVisible(false);
        pf::ui::Application::shared().resignActive();
    }

    std::shared_ptr<app::WeatherPageViewController> makePages() {
        auto pages = pf::ui::Storyboard::named(app::ForecastStoryboard::kName)
                         ->instantiate<app::WeatherPageViewController>(app::WeatherPageViewController::kStoryboardIdentifier);
        pages->setStore(world.store);
        pages->setNeighbours(delegate.neighbours());
        return pages;
    }

    // Favourites, stations and the location-based favourite (switched on when given, current when `active`).
    void setPlaces(const std::vector<std::shared_ptr<vbase::LocationResult>>& favorites,
                   const std::vector<std::shared_ptr<vbase::LocationResult>>& stations = {},
                   std::shared_ptr<vbase::LocationResult> smart = nullptr, bool active = false) {
        world.favorites->setFavorites(dictionaries(favorites));
        world.store->replaceNetatmoStations(dictionaries(stations));
        // Written on each call, so leaving smart out turns the feature off, though the favourite
        // stored earlier is not replaced.
        pf::UserDefaults::standardUserDefaults().setBool(smart != nullptr, app::keys::kEnableSmartFavorite);
        if (smart) world.store->setSmartFavorite(smart);
        world.store->setSmartFavoriteActive(active);
    }

    PageWorld world;
    Delegate delegate;
};

}  // namespace tabtest
