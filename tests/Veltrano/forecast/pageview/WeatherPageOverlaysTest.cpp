/*
 * Checks what the weather page view lays over its pages or presents from them: the band shown
 * during downloads, the list of warnings, the favourites, the charts and the side menu. The
 * fixture stores the places, shows the page view in a TabPhone and settles before the test acts.
 * Time then moves through advance(), which fires the run loop's timers and ends its animations, so
 * the tests can look at a transition before, during and after it. Warning tests add two warnings
 * for Berlin through their own subclass.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/favourites/list/OVFavoritesViewController.h"
#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/forecast/page/AlertListTableController.h"
#include "Veltrano/forecast/page/WeatherViewController.h"
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"
#include "Veltrano/shell/interface/OVTransitionAnimator.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/menu/SideViewController.h"
#include "Veltrano/shell/menu/WeatherPageTitleAction.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/station/charts/NAChartsViewController.h"
#include "Veltrano/wind/favourites/WindThemeFavoriteCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/controls/Button.h"
#include "tests/Veltrano/forecast/pageview/TabWorld.h"
#include "tests/Veltrano/shell/neighbours/AppFakes.h"

namespace {

using app::WeatherPageViewController;
using pagetest::kHour;
using pagetest::PageWorld;
using tabtest::TabPhone;
using tabtest::TabWorld;

class WeatherPageOverlaysTest : public ::testing::Test {
protected:
    std::shared_ptr<WeatherPageViewController> showPages(std::vector<std::shared_ptr<vbase::LocationResult>> favorites,
                                                         bool tabBar = true) {
        tab_.setPlaces(favorites);
        // The list must have an entry: calling front() on an empty one is undefined.
        tab_.world.store->setCityObject(favorites.front());
        auto pages = tab_.makePages();
        phone_ = std::make_unique<TabPhone>(pages, tabBar);
        PageWorld::settle();
        phone_->settle();
        return pages;
    }
    // Posts the notice alone, with no download behind it, so the next tick finds nothing pending
    // and ends the band.
    static void started() {
        pf::NotificationCenter::defaultCenter().post(app::OVWeatherServiceDidStartDownloading, nullptr, {});
    }
    static bool indicator() { return pf::ui::Application::shared().isNetworkActivityIndicatorVisible(); }
    static void advance(double seconds) { pf::RunLoop::main().advance(seconds); }

    TabWorld tab_;
    // Declared after tab_ and so destroyed first, which lets the window go before the store and
    // delegate its pages use.
    std::unique_ptr<TabPhone> phone_;
    std::shared_ptr<vbase::LocationResult> berlin_ = PageWorld::berlin();
    std::shared_ptr<vbase::LocationResult> potsdam_ = PageWorld::placeAt(101, "Potsdam", 52.4, 13.06, "Europe/Berlin");
};

// ---- "Updating..." ----

TEST_F(WeatherPageOverlaysTest, StartsPollOnceAndTheFirstIdleTickSlidesTheBandAway) {
    auto pages = showPages({berlin_});
    started();
    auto timer = pages->updatingTimer();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(indicator());
    // The second start comes 0.2 s in and must not set a new timer, which would move the first
    // tick from 0.5 s to 0.7 s.
    advance(0.2);
    started();
    EXPECT_EQ(pages->updatingTimer(), timer);
    auto band = pages->updatingView();
    ASSERT_TRUE(band);
    EXPECT_EQ(band->frame().y, 0);
    EXPECT_EQ(band->frame().height, 70);
    EXPECT_EQ(band->frame().width, pages->view().bounds().width);
    EXPECT_EQ(band->superview(), &pages->view());
    // Above the pages.
    EXPECT_EQ(pages->view().subviews().back().get(), band.get());

    advance(0.3);  // the first tick, 0.5 s after the first start, finds nothing pending
    EXPECT_FALSE(pages->updatingTimer());
    EXPECT_FALSE(indicator());
    // The frame holds the end of the slide as soon as it starts, while the band is hidden only
    // when the half second of sliding is over.
    EXPECT_EQ(band->frame().y, -70);
    EXPECT_FALSE(band->isHidden());
    advance(0.5);
    EXPECT_TRUE(band->isHidden());
    EXPECT_EQ(pages->updatingView(), band);  // built once
}

TEST_F(WeatherPageOverlaysTest, ABandWaitsForTheDownloadsAndImportsToEnd) {
    auto pages = showPages({berlin_});
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    // The handler holds the answer back until open is set. It refers to locals of the test, so it
    // has to be let go before the test returns.
    tab_.world.server.answer("/veltrano/WeatherServiceFeed.php", [&](const testsupport::FixtureServer::Request&) {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return open; });
        return testsupport::FixtureServer::Answer{.status = 500, .body = "down"};
    });
    vbase::WeatherService::sharedManager().updateWeatherFromServerForLocation(potsdam_);
    pf::RunLoop::main().runUntilIdle();
    started();
    // Goes well past the first tick at 0.5 s, which must keep timer and band because the download
    // is still open.
    advance(1.5);
    EXPECT_TRUE(pages->updatingTimer());
    EXPECT_EQ(pages->updatingView()->frame().y, 0);
    {
        // open is changed under the mutex that the waiting handler uses, and the block frees the
        // mutex before notify_all() wakes it.
        std::lock_guard lock(mutex);
        open = true;
    }
    released.notify_all();
    // Waits for the answer itself, which comes from the handler's thread; advance() alone could
    // tick before the count has dropped to 0.
    pf::RunLoop::main().runUntil([] { return vbase::WeatherService::sharedManager().pendingDownloadsCount() == 0; });
    advance(0.5);
    EXPECT_FALSE(pages->updatingTimer());
    EXPECT_EQ(pages->updatingView()->frame().y, -70);
}

TEST_F(WeatherPageOverlaysTest, AStartMidHideBringsTheBandBackForGood) {
    auto pages = showPages({berlin_});
    started();
    advance(0.5);
    auto band = pages->updatingView();
    ASSERT_EQ(band->frame().y, -70);
    advance(0.25);
    started();
    EXPECT_EQ(band->frame().y, 0);
    // By now 0.25 + 0.3 = 0.55 s have passed since the old slide began, which took 0.5 s, but only
    // 0.3 s since the new start, so no new tick has hidden the band either.
    advance(0.3);  // past the end of the replaced slide
    EXPECT_FALSE(band->isHidden());
    EXPECT_EQ(band->alpha(), 1);
}

TEST_F(WeatherPageOverlaysTest, AStartInTheBackgroundOrOfflinePollsWithoutTheBand) {
    auto pages = showPages({berlin_});
    advance(1);  // the band of the page's own first download has gone
    const auto away = [&] { return !pages->updatingView() || pages->updatingView()->frame().y < 0; };
    ASSERT_TRUE(away());
    pf::ui::Application::shared().resignActive();
    started();
    EXPECT_TRUE(indicator());
    EXPECT_TRUE(away());
    ASSERT_TRUE(pages->updatingTimer());
    // Active again but offline: still no band; online: the band comes while polling.
    pf::ui::Application::shared().becomeActive();
    tab_.delegate.network = false;
    started();
    EXPECT_TRUE(away());
    tab_.delegate.network = true;
    // Does not begin a new poll: the timer from the first start is still running, and a later
    // start only adds the band now that the application is active and online.
    started();
    ASSERT_TRUE(pages->updatingView());
    EXPECT_EQ(pages->updatingView()->frame().y, 0);
    advance(0.5);
    EXPECT_FALSE(indicator());
    EXPECT_FALSE(pages->updatingTimer());
}

TEST_F(WeatherPageOverlaysTest, TheTickRunsWhileTheUserScrolls) {
    auto pages = showPages({berlin_});
    started();
    {
        // While this object lives the loop runs in tracking mode, where a timer scheduled for the
        // default mode alone would not fire.
        auto tracking = pf::RunLoop::main().enterMode(pf::RunLoop::kTrackingMode);
        advance(0.5);
    }
    EXPECT_FALSE(pages->updatingTimer());
}

// ---- Warnings ----

class WarningsOverlayTest : public WeatherPageOverlaysTest {
protected:
    std::shared_ptr<WeatherPageViewController> showWarned(bool tabBar = true) {
        // Two warnings, from 14 to 20 o'clock on the first day and from 2 to 9 on the next, so the
        // list has two entries to size.
        tab_.world.setWarnings({{PageWorld::berlinDay(0) + 14 * kHour, PageWorld::berlinDay(0) + 20 * kHour, 2, 1},
                                {PageWorld::berlinDay(1) + 2 * kHour, PageWorld::berlinDay(1) + 9 * kHour, 3, 2}});
        // Two favourites, so that the swipe test has a second page to go to.
        auto pages = showPages({berlin_, potsdam_}, tabBar);
        tab_.world.download(berlin_);
        PageWorld::settle();
        phone_->settle();
        return pages;
    }
    double expectedHeight(WeatherPageViewController& pages, double tabBar) {
        auto& list = *pages.alertListController();
        const double footer = list.footerView() ? list.footerView()->frame().height : 0;
        // Two warnings without a footer give 0 + 100 * 2 + 44 = 244, unless the view's height less
        // the tab bar is smaller.
        const double h = footer + 100 * static_cast<double>(list.combinedAlerts().size()) + 44;
        return std::min({h, pages.view().bounds().height - tabBar});
    }
};

TEST_F(WarningsOverlayTest, TheListDropsInOverADimmedPage) {
    auto pages = showWarned();
    ASSERT_FALSE(pages->shownPage()->alerts().empty());
    pages->alertButtonAction();
    ASSERT_TRUE(pages->alertsShowing());
    auto list = pages->alertListController();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->combinedAlerts().size(), 2u);
    EXPECT_EQ(list->title(), "Berlin");
    EXPECT_EQ(list->parentViewController(), pages.get());
    auto background = pages->alertBackgroundView();
    ASSERT_TRUE(background);
    EXPECT_EQ(background->frame(), pages->view().bounds());
    advance(0.2);
    EXPECT_EQ(background->alpha(), 0.5);
    EXPECT_EQ(list->view().frame().y, 0);
    EXPECT_EQ(list->view().frame().height, expectedHeight(*pages, pf::ui::TabBar::kHeight));
}

TEST_F(WarningsOverlayTest, CloseButtonAndBackgroundTapHideItOverAFifthOfASecond) {
    auto pages = showWarned();
    for (const bool viaClose : {true, false}) {
        pages->alertButtonAction();
        advance(0.2);
        auto list = pages->alertListController();
        ASSERT_TRUE(list);
        // The second pass taps at y = 600, which has to fall below the list and onto the dimmed
        // background.
        if (viaClose)
            phone_->driver().tap(list->closeButton());
        else
            phone_->driver().tap(pf::Point{180, 600});
        phone_->settle();
        EXPECT_FALSE(pages->alertsShowing());
        EXPECT_EQ(pages->alertListController(), list);  // still sliding away
        advance(0.2);
        EXPECT_FALSE(pages->alertListController());
        EXPECT_FALSE(pages->alertBackgroundView());
        EXPECT_FALSE(list->view().superview());
    }
}

TEST_F(WarningsOverlayTest, ASwipeHidesItAtOnce) {
    auto pages = showWarned();
    pages->alertButtonAction();
    advance(0.2);
    ASSERT_TRUE(pages->swipe(pf::ui::PageViewController::NavigationDirection::Forward));
    // No advance() in between: a swipe takes the list away without the slide that the close button
    // starts.
    EXPECT_FALSE(pages->alertsShowing());
    EXPECT_FALSE(pages->alertListController());
    EXPECT_FALSE(pages->alertBackgroundView());
}

TEST_F(WarningsOverlayTest, ATapMidHideKeepsTheNewList) {
    auto pages = showWarned();
    pages->alertButtonAction();
    advance(0.2);
    pages->alertButtonAction();
    advance(0.1);
    // Comes halfway through the hide of 0.2 s started by the second press, so the end of that hide
    // must not remove the new list.
    pages->alertButtonAction();
    auto again = pages->alertListController();
    advance(0.3);
    EXPECT_TRUE(pages->alertsShowing());
    EXPECT_EQ(pages->alertListController(), again);
    ASSERT_TRUE(pages->alertBackgroundView());
    EXPECT_EQ(pages->alertBackgroundView()->superview(), &pages->view());
    EXPECT_EQ(again->view().superview(), &pages->view());
}

TEST_F(WarningsOverlayTest, WithoutATabBarTheWholeHeightCounts) {
    auto pages = showWarned(false);
    pages->alertButtonAction();
    advance(0.2);
    ASSERT_TRUE(pages->alertListController());
    EXPECT_EQ(pages->alertListController()->view().frame().height, expectedHeight(*pages, 0));
}

TEST_F(WarningsOverlayTest, NothingShowsWithoutWarningsOrAKnownZone) {
    auto pages = showPages({potsdam_});
    pages->alertButtonAction();
    EXPECT_FALSE(pages->alertListController());

    auto pages2 = showWarned();
    // The new pages do have warnings, so the list stays away because of the unknown zone and not
    // for lack of anything to show.
    pages2->shownPage()->location()->setTimezone(std::string("Mars/Olympus"));
    pages2->alertButtonAction();
    EXPECT_FALSE(pages2->alertsShowing());
    EXPECT_FALSE(pages2->alertListController());
}

TEST_F(WarningsOverlayTest, ThePagesWarningButtonOpensIt) {
    auto pages = showWarned();
    auto* page = pages->shownPage();
    ASSERT_FALSE(page->alertButton().isHidden());
    // Goes through the button on the page itself, which shows that the page passes the tap on to
    // the page view.
    phone_->driver().tap(page->alertButton());
    phone_->settle();
    EXPECT_TRUE(pages->alertsShowing());
}

// ---- Bar actions ----

TEST_F(WeatherPageOverlaysTest, TheTitleOpensFavouritesOrAStationsCharts) {
    auto garden = tabtest::station(801, "Garden", "70:ee:50:00:00:01");
    tab_.world.store->replaceNetatmoStations(tabtest::dictionaries({garden}));
    auto pages = showPages({berlin_});
    ASSERT_TRUE(dynamic_cast<app::WeatherPageTitleAction*>(phone_->navigation().viewControllers().front().get()));

    pages->chartButtonPressed();  // no favourites storyboard: nothing
    EXPECT_FALSE(pages->presentedViewController());
    app::FavouritesScreens::registerInterface(tab_.world.store->context().settings, {app::WindThemeFavoriteCell::favouritesRow()});
    phone_->driver().tap(*pages->navigationItem().titleView());
    phone_->settle();
    auto* navigation = dynamic_cast<pf::ui::NavigationController*>(pages->presentedViewController());
    ASSERT_TRUE(navigation);
    EXPECT_TRUE(dynamic_cast<app::OVFavoritesViewController*>(navigation->viewControllers().front().get()));
    // Dismissed without animation, so that the charts can be presented next.
    pages->dismissViewController(false);
    phone_->settle();

    // With a station as the current city, the same action opens that station's charts instead of
    // the favourites.
    tab_.world.store->setCityObject(garden);
    phone_->settle();
    pages->chartButtonPressed();
    phone_->settle();
    navigation = dynamic_cast<pf::ui::NavigationController*>(pages->presentedViewController());
    ASSERT_TRUE(navigation);
    auto* charts = dynamic_cast<app::NAChartsViewController*>(navigation->viewControllers().front().get());
    ASSERT_TRUE(charts);
    EXPECT_EQ(charts->deviceId(), "70:ee:50:00:00:01");
    EXPECT_TRUE(charts->dataReceiver());
}

TEST_F(WeatherPageOverlaysTest, TheSideMenusSearchOpensFavouritesFromTheLaunchedApplicationsTab) {
    tab_.setPlaces({berlin_, potsdam_});
    tab_.world.store->setCityObject(berlin_);
    shelltest::registerTabStoryboards();
    // The real weather tab over the stand-in, as the application registers it.
    app::AppComposition::registerWeatherTab();
    app::SideViewController::registerScenes(app::ForecastStoryboard::kName, "https://www.veltrano.example/imprint");
    app::FavouritesScreens::registerInterface(tab_.world.store->context().settings, {app::WindThemeFavoriteCell::favouritesRow()});
    shelltest::AppFakes fakes;
    auto neighbours = fakes.neighbours();
    // Makes the launched application work on the fixture's store, with Berlin and Potsdam as
    // favourites.
    neighbours.store = [this] { return tab_.world.store; };
    auto delegate = std::make_shared<app::AppDelegate>(app::AppSettings{}, neighbours);
    // Clears the application's delegate on leaving the test, also when an ASSERT returns early;
    // the shared application would otherwise keep it for later tests.
    struct Launched {
        ~Launched() { pf::ui::Application::shared().setDelegate(nullptr); }
    } launched;
    pf::ui::Application::shared().setDelegate(delegate);
    delegate->didFinishLaunchingWithOptions(pf::ui::Application::shared(), {});
    PageWorld::settle();
    ASSERT_TRUE(delegate->tabBarController() && delegate->window());
    auto* navigation = dynamic_cast<pf::ui::NavigationController*>(delegate->tabBarController()->selectedViewController());
    ASSERT_TRUE(navigation && !navigation->viewControllers().empty());
    auto* pages = dynamic_cast<WeatherPageViewController*>(navigation->viewControllers().front().get());
    ASSERT_TRUE(pages);
    pf::ui::testing::Driver driver(*delegate->window());

    pages->listButtonPressed();
    advance(1);
    auto* menuNavigation = dynamic_cast<pf::ui::NavigationController*>(delegate->rootViewController()->presentedViewController());
    ASSERT_TRUE(menuNavigation);
    auto* menu = dynamic_cast<app::SideViewController*>(menuNavigation->topViewController());
    ASSERT_TRUE(menu);
    // Confirms that row 0 of section 1 is the search entry before selectRow({1, 0}) picks it by
    // position.
    ASSERT_EQ(menu->cm().sections().at(1).at(0).at("title"), pf::Value("Search"));
    driver.selectRow({1, 0});
    advance(1);
    EXPECT_FALSE(delegate->rootViewController()->presentedViewController() == menuNavigation);
    // The favourites hang from the weather page view, not from the root controller that presented
    // the menu.
    auto* favourites = dynamic_cast<pf::ui::NavigationController*>(pages->presentedViewController());
    ASSERT_TRUE(favourites);
    EXPECT_TRUE(dynamic_cast<app::OVFavoritesViewController*>(favourites->viewControllers().front().get()));
    pages->dismissViewController(false);
    advance(1);
    // Empties the window so that it lets go of the controllers while the fixture's store still
    // exists.
    delegate->window()->setRootViewController(nullptr);
}

TEST_F(WeatherPageOverlaysTest, EachSideMenuOpeningGetsItsOwnAnimator) {
    app::SideViewController::registerScenes(app::ForecastStoryboard::kName, "https://www.veltrano.example/imprint");
    auto pages = showPages({berlin_});
    pages->listButtonPressed();  // no root screen: nothing
    EXPECT_FALSE(pages->animator());
    // The neighbours read this field on each call, so the page view made earlier sees the new
    // root.
    tab_.delegate.root = &phone_->root();
    pages->listButtonPressed();
    phone_->settle();
    advance(1);
    auto* menu = phone_->root().presentedViewController();
    ASSERT_TRUE(dynamic_cast<pf::ui::NavigationController*>(menu));
    EXPECT_EQ(menu->modalPresentationStyle(), pf::ui::ViewController::ModalPresentationStyle::Custom);
    // The cast gives the address of the delegate part of the page view, which can differ from the
    // address of the whole object.
    EXPECT_EQ(menu->transitioningDelegate().get(), static_cast<pf::ui::TransitioningDelegate*>(pages.get()));
    auto first = pages->animator();
    ASSERT_TRUE(first);
    EXPECT_FALSE(pages->interactionControllerForPresentation(*first));
    // Once interactive, the animator itself serves as the interaction controller; it is set back
    // below so that the dismissal runs by itself.
    first->setInteractive(true);
    EXPECT_EQ(pages->interactionControllerForDismissal(*first), first);
    first->setInteractive(false);
    phone_->root().dismissViewController(true);
    advance(1);
    EXPECT_FALSE(first->isPresenting());
    EXPECT_FALSE(phone_->root().presentedViewController());

    pages->listButtonPressed();
    advance(1);
    ASSERT_TRUE(pages->animator());
    // The second opening must not reuse the animator of the first, whose isPresenting() went false
    // with its dismissal.
    EXPECT_NE(pages->animator(), first);
    EXPECT_TRUE(pages->animator()->isPresenting());
}

}  // namespace
