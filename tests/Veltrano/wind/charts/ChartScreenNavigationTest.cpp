/*
 * Drives the chart screen through its surroundings: the sort screen behind its bar button, a turn
 * of the phone, and the tab bar of the launched application. The navigation tests load a forecast,
 * hand the place over and then put the screen on a Phone, which causes the first build; rebuild
 * expectations are therefore differences against a count read after that. The tab bar test
 * launches the real delegate and expects absolute counts, since its chart has not been built yet.
 * User defaults and the application object are shared by the whole process, so the stored order
 * and the delegate are removed again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/wind/charts/ChartStoryboard.h"
#include "Veltrano/wind/charts/screen/OVChartViewController.h"
#include "Veltrano/wind/charts/sort/ChartOrder.h"
#include "Veltrano/wind/charts/sort/OVChartSortViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controller/TransitionCoordinator.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/testing/Driver.h"
#include "tests/Veltrano/forecast/pageview/TabWorld.h"
#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "tests/Veltrano/wind/charts/ChartScreenWorld.h"

using app::ChartOrder;
using app::OVChartViewController;
using forecasttest::ForecastWorld;
using forecasttest::Phone;

namespace {

class ChartScreenNavigationTest : public chartstest::ChartScreenFixture {};

}  // namespace

TEST_F(ChartScreenNavigationTest, TheOrderButtonOpensTheSortScreenOfTheLook) {
    ASSERT_TRUE(world_.download(berlin_));
    // Each look gets its own screen and window, so the second round starts from a newly built
    // chart and not from what the first one left.
    for (const bool windTheme : {false, true}) {
        SCOPED_TRACE(windTheme ? "wind theme" : "standard");
        auto screen = makeScreen();
        screen->setCurrentLocation(berlin_);
        screen->setIsWindThemeMode(windTheme);
        Phone phone(screen);
        // The event log is counted over the whole test, so the check below compares with the count
        // before the tap; the second round would otherwise see the first one's event too.
        const int opened = ForecastWorld::events("Sort charts", "");
        phone.driver().tapBarButton("Organize");
        phone.settle();
        // The cast doubles as the check that the tap pushed the sort screen: any other top
        // controller gives null and stops the test before it is read.
        auto* sort = dynamic_cast<app::OVChartSortViewController*>(phone.navigation().topViewController());
        ASSERT_TRUE(sort);
        EXPECT_EQ(sort->isWindThemeMode(), windTheme);
        EXPECT_EQ(sort->chartOrderArray(), ChartOrder::defaultOrder(windTheme));
        EXPECT_EQ(ForecastWorld::events("Sort charts", ""), opened + 1);
        // Back with the chart screen's "Back"; on a phone the chart comes back rebuilt.
        const int before = screen->rebuilds();
        phone.driver().goBack();
        phone.settle();
        EXPECT_EQ(phone.navigation().topViewController(), screen.get());
        EXPECT_EQ(screen->rebuilds(), before + 1);
    }
}

TEST_F(ChartScreenNavigationTest, ASortedOrderRebuildsATabletAtOnceAndAPhoneAtItsNextAppearance) {
    ASSERT_TRUE(world_.download(berlin_));
    for (const bool tablet : {true, false}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        auto screen = makeScreen(tablet);
        screen->setCurrentLocation(berlin_);
        Phone phone(screen, tablet);
        // Read only once the screen is on the phone, because the first appearance builds the chart
        // and would otherwise count as a rebuild here.
        const int before = screen->rebuilds();
        // Posted without changing the stored order, so the notification alone has to bring about
        // the tablet's rebuild.
        pf::NotificationCenter::defaultCenter().post(ChartOrder::kWasSortedNotification, nullptr);
        phone.settle();
        // The phone expects no rebuild here because it draws again when it next appears, as the
        // way back from the sort screen does in the test above.
        EXPECT_EQ(screen->rebuilds(), before + (tablet ? 1 : 0));
    }
    // The tablet's chart shows the moved order at once.
    auto screen = makeScreen(true);
    screen->setCurrentLocation(berlin_);
    Phone phone(screen, true);
    auto sort = pf::ui::Storyboard::named(app::ChartStoryboard::kName)
                    ->instantiate<app::OVChartSortViewController>(app::OVChartSortViewController::kStoryboardIdentifier);
    phone.navigation().pushViewController(sort, false);
    phone.settle();
    // Row 0, the symbols, goes to row 6, the last of the seven. Temperature, second in the default
    // order, moves up to the front, which is what the two row checks below rely on.
    sort->tableView().moveRowFromUser({0, 0}, {0, 6});
    phone.navigation().popViewController(false);
    phone.settle();
    ASSERT_FALSE(screen->rowTops().empty());
    EXPECT_EQ(screen->rowTops().front().first, ChartOrder::kTemperature);
    EXPECT_EQ(screen->rowTops().back().first, ChartOrder::kSymbol);
    // Drops the order that the move stored under the standard look's key, so that nothing running
    // later in this process finds it in place of the default.
    pf::UserDefaults::standardUserDefaults().removeObjectForKey(ChartOrder::kStandardKey);
}

// A turn does two separate things: the title bands take the new width, and the chart is built
// again only if its content has become narrower than the view. The first half uses a forecast too
// wide for that, the second one short enough.
TEST_F(ChartScreenNavigationTest, TurningThePhoneWidensTheBandsAtOnceAndLaysOutAgainOnlyWhereTheWidthNoLongerFits) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = makeScreen();
    screen->setCurrentLocation(berlin_);
    Phone phone(screen);
    const int before = screen->rebuilds();
    const double content = screen->chartScrollView()->contentSize().width;
    // At the phone's 82-point columns each day takes 83 points after the first 26, so eight days
    // give 26 + 8 * 83 = 690 and pass the landscape width, while seven give 607 and would not.
    ASSERT_GT(content, 667) << "more days than either width shows";
    ASSERT_FALSE(screen->nonHorizontalScrollingViews().empty());
    auto* band = screen->nonHorizontalScrollingViews().front();
    pf::ui::TransitionCoordinator::transitionWindowToSize(phone.window(), {667, 375});
    phone.settle();
    // The title bands span the new width at once; the content is as wide as before, so the
    // chart stays as it was built.
    EXPECT_EQ(band->frame().width, 667);
    EXPECT_EQ(screen->rebuilds(), before);
    EXPECT_EQ(screen->chartScrollView()->contentSize().width, content);
    // Coming back on screen, a phone lays the chart out for the view it now has.
    phone.navigation().pushViewController(std::make_shared<pf::ui::ViewController>(), false);
    phone.settle();
    phone.navigation().popViewController(false);
    phone.settle();
    EXPECT_EQ(screen->rebuilds(), before + 1);
    const pf::Size shown = screen->view().bounds().size();
    ASSERT_GT(shown.width, shown.height);
    // Landscape: the view's height less the day header, one title band and one strip.
    EXPECT_EQ(screen->chartHeight(), shown.height - 44 - 28 - 44);
    for (auto* view : screen->nonHorizontalScrollingViews()) EXPECT_EQ(view->frame().width, 667);
    write(phone, "charts-landscape");

    // Three days fill the width they were built for: the turn leaves the content too narrow, and
    // the layout that follows builds the chart again with wider columns.
    auto few = ForecastWorld::placeAt(2852458, "Potsdam", 52.4, 13.06, "Europe/Berlin");
    ASSERT_TRUE(importDays(few, 3));
    auto narrow = makeScreen();
    narrow->setCurrentLocation(few);
    Phone upright(narrow);
    // Three days need only 26 + 3 * 83 = 275 points, so the content is stretched to the 375 points
    // of the view. After the turn 375 is less than 667, which is what forces the rebuild.
    EXPECT_EQ(narrow->chartScrollView()->contentSize().width, 375);
    EXPECT_EQ(narrow->columnWidth(), 82u);
    const int built = narrow->rebuilds();
    pf::ui::TransitionCoordinator::transitionWindowToSize(upright.window(), {667, 375});
    upright.settle();
    EXPECT_EQ(narrow->rebuilds(), built + 1);
    // Even the wider columns need just 26 + 3 * 91 = 299 points, so the content again takes the
    // view's width.
    EXPECT_EQ(narrow->chartScrollView()->contentSize().width, 667);
    EXPECT_EQ(narrow->columnWidth(), 90u);  // (667 - 26 - 7 - 1) / 7, whole points
}

namespace {

// The launched application with its real weather and graphs tabs over the shell's stand-ins.
class ChartTabBarTest : public ::testing::Test {
protected:
    tabtest::TabWorld tab_;
    std::shared_ptr<vbase::LocationResult> berlin_ = tabtest::PageWorld::berlin();
};

}  // namespace

TEST_F(ChartTabBarTest, TappingGraphsShowsThePlaceTheWeatherPageHandedOver) {
    ASSERT_TRUE(tab_.world.download(berlin_));
    tab_.setPlaces({berlin_});
    tab_.world.store->setCityObject(berlin_);
    // The storyboards have to be registered before the launch, because the launch is what creates
    // the tabs from them.
    shelltest::registerTabStoryboards();
    app::AppComposition::registerWeatherTab();
    app::ChartStoryboard::registerScenes();
    shelltest::AppFakes fakes;
    auto neighbours = fakes.neighbours();
    // Gives the delegate the store that the forecast was downloaded into, so the launched tabs
    // read that data. The lambda holds a pointer to the fixture, which outlives the delegate
    // created in this body.
    neighbours.store = [this] { return tab_.world.store; };
    auto delegate = std::make_shared<app::AppDelegate>(app::AppSettings{}, neighbours);
    struct Launched {
        ~Launched() { pf::ui::Application::shared().setDelegate(nullptr); }
    } launched;
    pf::ui::Application::shared().setDelegate(delegate);
    delegate->didFinishLaunchingWithOptions(pf::ui::Application::shared(), {});
    tabtest::PageWorld::settle();
    auto tabs = delegate->tabBarController();
    ASSERT_TRUE(tabs && delegate->window());
    ASSERT_GE(tabs->viewControllers().size(), 2u);
    // Graphs is the second tab, index 1, and its chart is the root of a navigation controller.
    // Both casts give null for another type, so each is asserted before use.
    auto* navigation = dynamic_cast<pf::ui::NavigationController*>(tabs->viewControllers()[1].get());
    ASSERT_TRUE(navigation && !navigation->viewControllers().empty());
    auto* chart = dynamic_cast<OVChartViewController*>(navigation->viewControllers().front().get());
    ASSERT_TRUE(chart);
    // The weather page on screen handed its place over; nothing is drawn before the tab shows.
    ASSERT_TRUE(chart->currentLocation());
    EXPECT_EQ(chart->currentLocation()->uid(), berlin_->uid());
    EXPECT_FALSE(chart->isWindThemeMode());
    // The place was handed over while the tab was hidden, and a chart is first built when it
    // appears.
    EXPECT_EQ(chart->rebuilds(), 0);

    pf::ui::testing::Driver driver(*delegate->window());
    driver.tapTab("Graphs");
    tabtest::PageWorld::settle();
    delegate->window()->layoutIfNeeded();
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(chart->rebuilds(), 1);
    EXPECT_EQ(chart->navigationItem().title(), "Berlin");
    EXPECT_FALSE(chart->dayData().empty());
    EXPECT_EQ(chart->rowTops().size(), ChartOrder::defaultOrder(false).size());
    EXPECT_EQ(tabtest::eventCount("Main", "Open charts"), 1);
    // Each time the tab comes back a phone draws the chart again.
    driver.tapTab("Weather");
    tabtest::PageWorld::settle();
    driver.tapTab("Graphs");
    tabtest::PageWorld::settle();
    EXPECT_EQ(chart->rebuilds(), 2);
    delegate->window()->setRootViewController(nullptr);
}
