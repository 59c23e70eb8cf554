#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/favourites/search/AddCityViewController.h"
#include "Veltrano/forecast/page/WeatherObsCellView.h"
#include "Veltrano/forecast/page/WeatherViewController.h"
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/favourites/WindThemeFavoriteCell.h"
#include "Veltrano/wind/page/WindThemeLocationViewController.h"
#include "VeltranoBaseFramework/data/records/Number.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Driver.h"
#include "platform/ui/view/Window.h"
#include "tests/Veltrano/forecast/page/PageWorld.h"
#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "tools/feed-server/FeedServer.h"

namespace {

using pagetest::PageWorld;

// Long enough for the band's idle tick and its slide out.
constexpr double kBandOut =
    2 * (app::WeatherPageViewController::kUpdatingInterval + app::WeatherPageViewController::kUpdatingSlide);

// The feed server's forecast requests (observations aside) for the place `uid`.
int forecastRequests(const tools::FeedServer& feed, std::int64_t uid) {
    const std::string path = std::string(tools::FeedServer::kServicePath) + "/WeatherServiceFeed.php?";
    int count = 0;
    for (const auto& target : feed.requestTargets()) {
        if (target.compare(0, path.size(), path) != 0) continue;
        const std::string query = target.substr(path.size());
        const bool forecast = PageWorld::parameter(query, "mode") != "observation";
        if (forecast && PageWorld::parameter(query, "lid") == std::to_string(uid)) ++count;
    }
    return count;
}

// The application launched over a sandbox store whose hosts are the feed server's, from an empty
// favourites list, with its real weather tab over the shell's stand-ins for the other tabs.
class WeatherTabLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_.clock().set(pf::Date(pagetest::kMarch10));
        auto context = fakes_.context();
        context.makeFavoritesManager = [this] {
            auto made = std::make_shared<pagetest::PageFavorites>(fakes_.log);
            fakes_.favorites = made;
            return made;
        };
        for (auto* host : {&context.settings.weatherHost, &context.settings.warningHost, &context.settings.contentHost,
                           &context.settings.locationIDHost, &context.settings.mapHost})
            *host = feed_.baseURL();
        store_ = app::DataStore::create(context);
        store_->timer()->invalidate();
        store_->favoritesManager().setFavorites({});
        pf::UserDefaults::standardUserDefaults().setBool(false, app::keys::kEnableSmartFavorite);
        // The one-time hint over the observation row stays away.
        pf::UserDefaults::standardUserDefaults().setBool(true, app::WeatherObsCellView::kDidShowMapHintKey);
        if (!pf::AnalyticsSink::shared().isConfigured()) pf::AnalyticsSink::shared().configure();

        shelltest::registerTabStoryboards();
        app::AppComposition::registerWeatherTab();
        app::FavouritesScreens::registerInterface(context.settings, {app::WindThemeFavoriteCell::favouritesRow()});
        auto neighbours = fakes_.neighbours();
        neighbours.store = [this] { return store_; };
        delegate_ = std::make_shared<app::AppDelegate>(context.settings, neighbours);
        pf::ui::Application::shared().setDelegate(delegate_);
        delegate_->didFinishLaunchingWithOptions(pf::ui::Application::shared(), {});
        pf::ui::Application::shared().becomeActive();
        settle();
    }
    void TearDown() override {
        settle();
        if (delegate_ && delegate_->window()) delegate_->window()->setRootViewController(nullptr);
        pf::ui::Application::shared().setDelegate(nullptr);
        pf::ui::Application::shared().setNetworkActivityIndicatorVisible(false);
        pf::ui::Application::shared().resignActive();
        pf::RunLoop::main().runUntilIdle();
    }

    // The downloads under way arrived, the main queue ran, the window laid out.
    void settle() {
        PageWorld::settle();
        if (delegate_ && delegate_->window()) delegate_->window()->layoutIfNeeded();
        pf::RunLoop::main().runUntilIdle();
    }

    app::WeatherPageViewController* pages() const {
        auto tabs = delegate_->tabBarController();
        auto* navigation = tabs ? dynamic_cast<pf::ui::NavigationController*>(tabs->selectedViewController()) : nullptr;
        return navigation && !navigation->viewControllers().empty()
                   ? dynamic_cast<app::WeatherPageViewController*>(navigation->viewControllers().front().get())
                   : nullptr;
    }

    // A place found by the add-city screen on the feed server's search, as a person adds it: the
    // screen presented over the application, the name typed and searched, the first row tapped.
    void addThroughSearch(pf::ui::testing::Driver& driver, const std::string& name) {
        auto screen = pf::ui::Storyboard::named(app::FavouritesScreens::kStoryboard)
                          ->instantiate<app::AddCityViewController>("addCityViewController");
        ASSERT_TRUE(screen);
        auto* root = delegate_->rootViewController();
        root->presentViewController(std::make_shared<pf::ui::NavigationController>(screen), false);
        settle();
        pf::ui::TextField& field = screen->searchBar()->searchField();
        if (!field.isEditing()) field.becomeFirstResponder();
        field.insertText(name);
        field.insertText("\n");
        const auto found = [&] { return !screen->searchResults().empty(); };
        ASSERT_TRUE(pf::RunLoop::main().runUntil(found, pagetest::kSettleSeconds)) << name;
        settle();
        driver.selectRow({0, 0});
        driver.advance(1);  // the screen slides away
        settle();
        ASSERT_FALSE(root->presentedViewController()) << name;
    }

    testsupport::TestEnvironment env_;
    tools::FeedServer feed_;
    shelltest::AppFakes fakes_;
    std::shared_ptr<app::DataStore> store_;
    std::shared_ptr<app::AppDelegate> delegate_;
    // Per place: whether the band was in when its first download started.
    std::map<std::int64_t, bool> bandAtFirstStart_;
};

// Three places found by the feed server's search become favourites on the launched application:
// the tab shows the first, each page downloads its place's forecast once, when it first shows,
// with the "Updating..." band in, and swipes move the current place and the title.
TEST_F(WeatherTabLaunchTest, SearchedFavouritesDownloadOncePerPageUnderTheBandAndSwipesMoveThePlace) {
    auto* tab = pages();
    ASSERT_TRUE(tab);
    ASSERT_TRUE(tab->locations().empty());
    pf::ui::Window& window = *delegate_->window();
    pf::ui::testing::Driver driver(window);

    // Whether the band was in when a place's first download started (looked at once every
    // observer of the notice had it).
    std::weak_ptr<app::WeatherPageViewController> weakTab =
        std::static_pointer_cast<app::WeatherPageViewController>(tab->shared_from_this());
    const auto bandShown = [weakTab] {
        auto pages = weakTab.lock();
        const auto& band = pages ? pages->updatingView() : nullptr;
        return band && band->superview() == &pages->view() && !band->isHidden() && band->frame().y == 0;
    };
    const pf::NotificationToken started = pf::NotificationCenter::defaultCenter().addObserver(
        app::OVWeatherServiceDidStartDownloading, nullptr, [this, bandShown](const pf::Notification& notice) {
            const pf::Value* uid = pf::find(notice.userInfo, vbase::WeatherService::kUIDKey);
            const std::int64_t place = uid ? uid->integerValue().value_or(0) : 0;
            pf::DispatchQueue::main().async(
                [this, bandShown, place] { bandAtFirstStart_.emplace(place, bandShown()); });
        });

    for (const char* name : {"Hamburg", "Potsdam", "Leipzig"}) addThroughSearch(driver, name);
    const pf::Array favourites = store_->favoritesManager().favorites();
    std::vector<std::string> names;
    std::vector<std::int64_t> uids;
    for (const auto& entry : favourites) {
        names.push_back(entry["name"].stringValue().value_or("?"));
        uids.push_back(vbase::Number::fromValue(entry["uid"]).value_or(0).integerValue());
    }
    ASSERT_EQ(names, (std::vector<std::string>{"Hamburg", "Potsdam", "Leipzig"}));
    const auto requests = [&] {
        std::vector<int> counts;
        for (const std::int64_t uid : uids) counts.push_back(forecastRequests(feed_, uid));
        return counts;
    };
    // Per favourite: whether the band was in at its first download's start, if one started.
    const auto bands = [&] {
        std::vector<std::optional<bool>> found;
        for (const std::int64_t uid : uids) {
            const auto at = bandAtFirstStart_.find(uid);
            found.push_back(at == bandAtFirstStart_.end() ? std::nullopt : std::optional<bool>(at->second));
        }
        return found;
    };
    const auto title = [tab] {
        auto* button = dynamic_cast<pf::ui::Button*>(tab->navigationItem().titleView().get());
        return button ? button->titleForState(pf::ui::Control::Normal).value_or("") : "<none>";
    };
    const auto shownName = [tab] {
        auto* page = tab->shownPage();
        return page && page->location() ? page->location()->name().value_or("") : "<none>";
    };
    const auto currentName = [this] {
        auto city = store_->cityObject();
        return city ? city->name().value_or("") : "<none>";
    };

    // The first favourite became the current place; its page downloaded once, under the band.
    EXPECT_EQ(currentName(), "Hamburg");
    EXPECT_EQ(shownName(), "Hamburg");
    EXPECT_EQ(title(), "Hamburg");
    EXPECT_EQ(requests(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(bands(), (std::vector<std::optional<bool>>{true, std::nullopt, std::nullopt}));
    // The first tick with nothing under way slides the band out.
    driver.advance(kBandOut);
    settle();
    EXPECT_FALSE(bandShown());

    // Swipes forward go through the places, each page's first showing downloading it; back
    // nothing is downloaded again. Each swipe is a finger drag across the page, over its table.
    using Direction = pf::ui::PageViewController::NavigationDirection;
    struct Step {
        Direction direction;
        const char* place;
        std::vector<int> requests;
    };
    const std::vector<Step> steps{{Direction::Forward, "Potsdam", {1, 1, 0}},
                                  {Direction::Forward, "Leipzig", {1, 1, 1}},
                                  {Direction::Reverse, "Potsdam", {1, 1, 1}},
                                  {Direction::Reverse, "Hamburg", {1, 1, 1}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.place);
        const bool forward = step.direction == Direction::Forward;
        driver.drag(forward ? pf::Point{330, 420} : pf::Point{45, 420}, forward ? pf::Point{45, 420} : pf::Point{330, 420});
        settle();
        EXPECT_EQ(currentName(), step.place);
        EXPECT_EQ(shownName(), step.place);
        EXPECT_EQ(title(), step.place);
        EXPECT_EQ(requests(), step.requests);
        driver.advance(kBandOut);
        settle();
        EXPECT_FALSE(bandShown());
    }
    EXPECT_EQ(bands(), (std::vector<std::optional<bool>>{true, true, true}));
}

// The location-based favourite on and current, its warnings in the cache: a new fix that finds
// the same place again posts the notice once more, on which the tab makes page 0 anew, has it
// check before it is shown (the warning answer comes from the cache at once) and shows it with
// its banner, in either look of the pages.
TEST_F(WeatherTabLaunchTest, TheSmartFavouriteNoticeWithCachedWarningsShowsPageZeroWithItsBanner) {
    auto* tab = pages();
    ASSERT_TRUE(tab);
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    const auto here = [] { return PageWorld::berlin(); };
    const pf::Date now = env_.clock().now();
    feed_.scriptWarning(std::to_string(here()->uid()->integerValue()),
                        {tools::AlertFeedGenerator::kWind, 3, pf::Date(now.timeIntervalSince1970() + pagetest::kHour),
                         pf::Date(now.timeIntervalSince1970() + 5 * pagetest::kHour)});
    defaults.setBool(true, app::keys::kEnableSmartFavorite);
    store_->setSmartFavoriteActive(true);
    const auto shownName = [tab] {
        auto* page = tab->shownPage();
        return page && page->location() ? page->location()->name().value_or("") : "<none>";
    };
    for (const char* theme : {app::keys::kThemeStandard, app::keys::kThemeWind}) {
        SCOPED_TRACE(theme);
        defaults.setObject(pf::Value(theme), app::keys::kLastTheme);
        pf::NotificationCenter::defaultCenter().post(app::ThemeChangedNotification, nullptr, {});
        store_->setSmartFavorite(here());
        settle();
        ASSERT_EQ(shownName(), "Berlin");
        ASSERT_FALSE(tab->shownPage()->alerts().empty());
        const std::weak_ptr<pf::ui::ViewController> before = tab->shownPage()->shared_from_this();

        store_->setSmartFavorite(here());
        settle();
        auto* page = tab->shownPage();
        ASSERT_TRUE(page);
        EXPECT_NE(before.lock().get(), page);
        EXPECT_EQ(shownName(), "Berlin");
        EXPECT_EQ(store_->cityObject()->name(), "Berlin");
        EXPECT_EQ(dynamic_cast<app::WindThemeLocationViewController*>(page) != nullptr, std::string(theme) == app::keys::kThemeWind);
        EXPECT_FALSE(page->alerts().empty());
        EXPECT_FALSE(page->alertButton().isHidden());
    }
    defaults.removeObjectForKey(app::keys::kLastTheme);
    pf::NotificationCenter::defaultCenter().post(app::ThemeChangedNotification, nullptr, {});
}

}  // namespace
