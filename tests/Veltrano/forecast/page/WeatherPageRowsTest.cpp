/*
 * Tests the forecast page as a table: which rows each section has and how high they are, how
 * weather warnings reach the banner and the row icons, and what the page hands on to the day,
 * chart and system side. A test usually prepares settings and warnings first, then makes a page,
 * puts it into a Phone and settles, so that late answers have arrived before anything is read.
 * Berlin's forecast is downloaded before each test body. Defaults, device list, simulator and
 * application are shared by the process and need restoring where a later test depends on them.
 */
#include <gtest/gtest.h>

#include "PageWorld.h"
#include "Veltrano/forecast/day/WeatherDayCellView.h"
#include "Veltrano/forecast/day/WeatherDayViewController.h"
#include "Veltrano/forecast/page/PageImages.h"
#include "Veltrano/forecast/page/WeatherObsCellView.h"
#include "Veltrano/wind/charts/ChartStoryboard.h"
#include "Veltrano/wind/charts/screen/OVChartViewController.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controller/TabBarController.h"
#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/MotionSimulator.h"
#include "platform/ui/controller/UserActivity.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/storyboard/StoryboardSegue.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Device.h"

using app::WeatherViewController;
using pagetest::kDay;
using pagetest::kHour;
using pagetest::PageWorld;
using pagetest::Phone;

namespace {

class WeatherPageRowsTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, so no test runs on a page without a forecast.
    void SetUp() override { ASSERT_TRUE(world_.download(berlin_)); }
    // The hidden sensor setting and the missing barometer would otherwise take the barometer row
    // away from later tests too.
    void TearDown() override {
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.removeObjectForKey(app::keys::kAlertsDisabled);
        defaults.removeObjectForKey(app::keys::kHideSensorData);
        pf::MotionSimulator::current()->setRelativeAltitudeAvailable(true);
    }
    static int rows(WeatherViewController& page, int section) { return page.tableView().numberOfRowsInSection(section); }
    // Null when the table has no cell for the row or one of another class. The pointer owns
    // nothing: it is good only as long as the table keeps the cell.
    static app::WeatherDayCellView* dayRow(WeatherViewController& page, int row) {
        return dynamic_cast<app::WeatherDayCellView*>(page.tableView().cellForRowAtIndexPath({WeatherViewController::DaySection, row}).get());
    }
    // The rows that show a warning icon, among those on screen.
    static std::vector<int> rowsWithWarnings(WeatherViewController& page) {
        std::vector<int> shown;
        for (const auto& index : page.tableView().indexPathsForVisibleRows()) {
            if (index.section != WeatherViewController::DaySection) continue;
            // The row number is also the day, with 0 for today, so the result can be compared
            // directly with the days of the warnings.
            if (auto* row = dayRow(page, index.row); row && !row->alertView().isHidden()) shown.push_back(index.row);
        }
        return shown;
    }
    // Null under the same conditions as `dayRow`, which is why tests assert it before use.
    static app::WeatherObsCellView* obsRow(WeatherViewController& page) {
        return dynamic_cast<app::WeatherObsCellView*>(page.tableView().cellForRowAtIndexPath({WeatherViewController::ObsSection, 0}).get());
    }

    PageWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = PageWorld::berlin();
};

TEST_F(WeatherPageRowsTest, RowHeightsFollowTheWidth) {
    struct Case {
        double width, obs, overview;
    };
    // The observation row is half as high as the page is wide, and the overview row a third, in
    // whole points: 375 gives 187 from 187.5 and 125, and 320 gives 160 and 107 from 106.67.
    for (const Case test : {Case{375, 187, 125}, Case{320, 160, 107}}) {
        SCOPED_TRACE(test.width);
        auto page = world_.page(berlin_);
        Phone phone(page, false, test.width);
        auto& table = page->tableView();
        EXPECT_EQ(rows(*page, WeatherViewController::MapSection), 0);
        EXPECT_EQ(rows(*page, WeatherViewController::FeedbackSection), 0);
        ASSERT_EQ(rows(*page, WeatherViewController::ObsSection), 1);
        ASSERT_EQ(rows(*page, WeatherViewController::OverviewSection), 1);
        // The number of day rows follows the forecast and is not fixed; the next line only sets
        // its upper limit of 15.
        EXPECT_EQ(rows(*page, WeatherViewController::DaySection), static_cast<int>(page->forecastArray()->size()));
        EXPECT_LE(page->forecastArray()->size(), 15u);
        EXPECT_EQ(table.rectForRowAtIndexPath({WeatherViewController::ObsSection, 0}).height, test.obs);
        EXPECT_EQ(table.rectForRowAtIndexPath({WeatherViewController::OverviewSection, 0}).height, test.overview);
        EXPECT_EQ(table.rectForRowAtIndexPath({WeatherViewController::DaySection, 0}).height, 60);
        EXPECT_EQ(table.rectForFooterInSection(WeatherViewController::DaySection).height, 20);
        EXPECT_EQ(table.rectForFooterInSection(WeatherViewController::ObsSection).height, 0);
        EXPECT_TRUE(page->allowPreviewForIndexPath({WeatherViewController::DaySection, 2}));
        EXPECT_FALSE(page->allowPreviewForIndexPath({WeatherViewController::ObsSection, 0}));
    }
}

TEST_F(WeatherPageRowsTest, TheBarometerRowNeedsTheOwnPositionTheSettingAndTheSensor) {
    auto hamburg = PageWorld::placeAt(2911298, "Hamburg", 53.55, 9.99, "Europe/Berlin");
    struct Case {
        const char* name;
        std::shared_ptr<vbase::LocationResult> favourite;
        bool hidden, sensor;
        int rows;
    };
    // The first case meets all three conditions, and each of the others breaks just one, so a
    // failing case names the condition that is not respected.
    const Case cases[] = {
        {"own position", berlin_, false, true, 1},
        {"another favourite", hamburg, false, true, 0},
        {"no own position", nullptr, false, true, 0},
        {"sensor data hidden", berlin_, true, true, 0},
        {"no barometer", berlin_, false, false, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Favourite, setting and sensor are all in place before the page is made, and each case
        // gets a new page.
        world_.store->setSmartFavorite(test.favourite);
        pf::UserDefaults::standardUserDefaults().setBool(test.hidden, app::keys::kHideSensorData);
        pf::MotionSimulator::current()->setRelativeAltitudeAvailable(test.sensor);
        auto page = world_.page(berlin_);
        Phone phone(page);
        EXPECT_EQ(rows(*page, WeatherViewController::SensorSection), test.rows);
        if (test.rows) {
            EXPECT_EQ(page->tableView().rectForRowAtIndexPath({WeatherViewController::SensorSection, 0}).height, 60);
        }
    }
    world_.store->setSmartFavorite(nullptr);
}

TEST_F(WeatherPageRowsTest, AStationPageShowsNoRowsAndFollowsItsModules) {
    auto station = PageWorld::placeAt(18228265, "Garden", 52.53, 13.38, "Europe/Berlin");
    // The device ID is what makes this place a station. The list below gives that device a single
    // module, and the cases further down use both IDs.
    station->setDeviceId(std::string("70:ee:50:00:00:01"));
    app::NADeviceList::gDeviceList().setValue(pf::Value(pf::Dictionary{
        {"devices", pf::Array{pf::Value(pf::Dictionary{{"_id", pf::Value("70:ee:50:00:00:01")},
                                                       {"modules", pf::Array{pf::Value("02:00:00:00:00:07")}}})}}}));
    auto page = world_.page(station);
    Phone phone(page);
    // Goes through all sections, so a section added later is covered as soon as `kSections` counts
    // it.
    for (int section = 0; section < WeatherViewController::kSections; ++section) EXPECT_EQ(rows(*page, section), 0) << section;

    // Moves the clock away from the time at which the page was made, so that a new `lastUpdate`
    // differs from the first one.
    world_.env.clock().advance(600);
    const double now = world_.env.clock().now().timeIntervalSince1970();
    struct Case {
        const char* device;
        bool moves;
    };
    // The unknown device comes first on purpose. Once `lastUpdate` equals `now`, an update wrongly
    // taken from it would change nothing and go unseen.
    for (const Case test : {Case{"03:00:00:00:00:09", false}, Case{"02:00:00:00:00:07", true}, Case{"70:ee:50:00:00:01", true}}) {
        SCOPED_TRACE(test.device);
        const auto before = page->lastUpdate();
        pf::NotificationCenter::defaultCenter().post(app::NADataWasUpdatedNotification, nullptr, {{"deviceId", std::string(test.device)}});
        // Gives the page the chance to react to the notification before its time is read, which
        // matters for the unknown device too: a late reaction must not be missed.
        pf::RunLoop::main().runUntilIdle();
        if (test.moves) {
            ASSERT_TRUE(page->lastUpdate());
            EXPECT_EQ(page->lastUpdate()->timeIntervalSince1970(), now);
        } else {
            EXPECT_EQ(page->lastUpdate(), before);
        }
    }
}

TEST_F(WeatherPageRowsTest, AWarningOfTheThirdDayAfternoonShowsOnThatRowOnly) {
    // Day 3 from 12:00 to 18:00 in Berlin.
    world_.setWarnings({{PageWorld::berlinDay(3) + 12 * kHour, PageWorld::berlinDay(3) + 18 * kHour, 2}});
    auto page = world_.page(berlin_);
    Phone phone(page);
    PageWorld::settle();
    EXPECT_EQ(page->alerts().size(), 1u);
    EXPECT_EQ(rowsWithWarnings(*page), std::vector<int>{3});
    // A warning that far ahead marks its own day row only; the banner and the icon of the
    // observation row stay hidden.
    EXPECT_TRUE(page->alertButton().isHidden());
    ASSERT_TRUE(obsRow(*page));
    EXPECT_TRUE(obsRow(*page)->alertButton().isHidden());
}

TEST_F(WeatherPageRowsTest, WarningsOfTheComingDaysFillTheButtonAndTheRowsByLevel) {
    const double today = PageWorld::berlinDay(0);
    // The levels run 1, 3, 2 over today, tomorrow and the day after. With the highest in the
    // middle, a page that took the first or the last warning for its button would fail.
    world_.setWarnings({{today + 14 * kHour, today + 20 * kHour, 1, 2},
                        {today + kDay + 2 * kHour, today + kDay + 8 * kHour, 3, 5},
                        {today + 2 * kDay + 8 * kHour, today + 2 * kDay + 9 * kHour, 2, 1}});
    auto page = world_.page(berlin_);
    Phone phone(page);
    PageWorld::settle();
    ASSERT_FALSE(page->alertButton().isHidden());
    EXPECT_EQ(page->alertButton().imageForState(pf::ui::Control::Normal), app::PageImages::named("warn-open-lev3"));
    // Centred over the page, as wide as the level-1 banner; the rows begin below it.
    EXPECT_EQ(page->alertButton().center().x, std::round(page->view().bounds().width * 0.5));
    EXPECT_EQ(page->alertButton().bounds().size(), app::PageImages::named("warn-open-lev1")->size());
    const double bannerBottom = page->alertButton().frame().y + page->alertButton().frame().height;
    // Only a lower limit, so a gap between the banner and the first row is allowed.
    EXPECT_GE(page->tableView().rectForRowAtIndexPath({WeatherViewController::ObsSection, 0}).y, bannerBottom);
    EXPECT_EQ(rowsWithWarnings(*page), (std::vector<int>{0, 1, 2}));
    // Each day row shows the level of its own warning, while the banner above and the observation
    // row below show the highest of all.
    EXPECT_EQ(dayRow(*page, 0)->alertView().image(), app::PageImages::named("ic_warn-lev1"));
    EXPECT_EQ(dayRow(*page, 1)->alertView().image(), app::PageImages::named("ic_warn-lev3"));
    EXPECT_EQ(dayRow(*page, 2)->alertView().image(), app::PageImages::named("ic_warn-lev2"));
    ASSERT_TRUE(obsRow(*page));
    EXPECT_FALSE(obsRow(*page)->alertButton().isHidden());
    EXPECT_EQ(obsRow(*page)->alertButton().imageForState(pf::ui::Control::Normal), app::PageImages::named("ic_warn-lev3"));

    // Switched off: the button and every icon go at the next check.
    pf::UserDefaults::standardUserDefaults().setBool(true, app::keys::kAlertsDisabled);
    // The same page and its rows pass through on, off, on again and no warnings, so an icon or an
    // inset left over from an earlier state would show.
    page->checkIfUpdateNecessary();
    PageWorld::settle();
    EXPECT_TRUE(page->alerts().empty());
    EXPECT_TRUE(page->alertButton().isHidden());
    // Without the banner the table gives its space back, and the first row starts at the very top.
    EXPECT_EQ(page->tableView().rectForRowAtIndexPath({WeatherViewController::ObsSection, 0}).y, 0);
    EXPECT_TRUE(rowsWithWarnings(*page).empty());
    EXPECT_TRUE(obsRow(*page)->alertButton().isHidden());

    // On again, and then the warnings end: the icons go too.
    pf::UserDefaults::standardUserDefaults().setBool(false, app::keys::kAlertsDisabled);
    page->checkIfUpdateNecessary();
    PageWorld::settle();
    EXPECT_EQ(rowsWithWarnings(*page), (std::vector<int>{0, 1, 2}));
    world_.setWarnings({});
    page->checkIfUpdateNecessary();
    PageWorld::settle();
    EXPECT_TRUE(page->alertButton().isHidden());
    EXPECT_TRUE(rowsWithWarnings(*page).empty());
}

// A page checked before its view loads (the page view does so with a page it has just made) hears
// the warning answer at once from the cache: it keeps the warnings, and its view shows them as it
// loads, before it first appears.
TEST_F(WeatherPageRowsTest, WarningsAnsweredBeforeTheViewLoadsShowAsItLoads) {
    const double today = PageWorld::berlinDay(0);
    world_.setWarnings({{today + 14 * kHour, today + 20 * kHour, 2}});
    bool cached = false;
    // Fills the shared service's cache before a page exists. Without this the page would get its
    // answer only later, and `alerts()` would still be empty when it is read below.
    vbase::OVAlertService::sharedManager().getAlertsForLocation(berlin_, [&](std::optional<pf::Array>, pf::Error) { cached = true; });
    PageWorld::settle();
    ASSERT_TRUE(cached);
    struct Case {
        const char* name;
        bool disabled;
        std::size_t kept;
        bool banner;
        std::vector<int> icons;
    };
    // In the second case the cache still holds the warning, so the empty list comes from the
    // setting alone.
    for (const Case& c : {Case{"warnings on", false, 1, true, {0}}, Case{"warnings switched off", true, 0, false, {}}}) {
        SCOPED_TRACE(c.name);
        pf::UserDefaults::standardUserDefaults().setBool(c.disabled, app::keys::kAlertsDisabled);
        auto page = world_.page(berlin_);
        page->checkIfUpdateNecessary();
        // Guards the point of the test: if the check itself loaded the view, the order of warnings
        // first and view second would no longer be tried.
        EXPECT_FALSE(page->isViewLoaded());
        EXPECT_EQ(page->alerts().size(), c.kept);
        // The banner is checked here, with the view loaded but not on screen, and again after the
        // page has appeared, which must not change it.
        page->loadViewIfNeeded();
        EXPECT_EQ(page->alertButton().isHidden(), !c.banner);
        Phone phone(page);
        PageWorld::settle();
        EXPECT_EQ(page->alertButton().isHidden(), !c.banner);
        // Read only once the page is on a Phone, because the helper looks at visible rows.
        EXPECT_EQ(rowsWithWarnings(*page), c.icons);
    }
}

TEST_F(WeatherPageRowsTest, AFailingWarningFeedShowsNoButtonAndNoIcon) {
    world_.setWarnings({{PageWorld::berlinDay(0) + 14 * kHour, PageWorld::berlinDay(0) + 20 * kHour, 2}});
    // There is a warning to deliver, so an empty page is the result of the failure and not of a
    // quiet day.
    world_.warningsFailing = true;
    auto page = world_.page(berlin_);
    Phone phone(page);
    PageWorld::settle();
    // Proves that the feed was asked at all; without it the checks below would also pass for a
    // page that never tried.
    EXPECT_GE(world_.alertRequests(), 1);
    EXPECT_TRUE(page->alerts().empty());
    EXPECT_TRUE(page->alertButton().isHidden());
    EXPECT_TRUE(rowsWithWarnings(*page).empty());
}

TEST_F(WeatherPageRowsTest, TheFirstAppearanceShowsTheHintOnce) {
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    // Makes this the first appearance as far as the observation row can tell.
    defaults.setBool(false, app::WeatherObsCellView::kDidShowMapHintKey);
    auto page = world_.page(berlin_);
    Phone phone(page);
    ASSERT_TRUE(obsRow(*page));
    EXPECT_TRUE(obsRow(*page)->hintView());
    // Moves the animation clock far enough for the hint to have gone. The key is then set, which
    // keeps the hint from coming back at a later appearance.
    phone.driver().advance(7);
    EXPECT_FALSE(obsRow(*page)->hintView());
    EXPECT_TRUE(defaults.boolForKey(app::WeatherObsCellView::kDidShowMapHintKey));
    defaults.removeObjectForKey(app::WeatherObsCellView::kDidShowMapHintKey);
}

TEST_F(WeatherPageRowsTest, WarningsArrivingAfterALocationSwitchAreDropped) {
    const double today = PageWorld::berlinDay(0);
    world_.setWarnings({{today + 14 * kHour, today + 20 * kHour, 2}});
    auto hamburg = PageWorld::placeAt(2911298, "Hamburg", 53.55, 9.99, "Europe/Berlin");
    auto page = world_.page(berlin_);
    Phone phone(page);
    PageWorld::settle();
    // The page must hold Berlin's warnings first, or the empty list at the end would prove
    // nothing.
    ASSERT_FALSE(page->alerts().empty());
    // The answer for Berlin comes when the page already shows Hamburg.
    vbase::OVAlertService::sharedManager().clearCache();
    page->loadAlerts();
    page->setLocation(hamburg);
    PageWorld::settle();
    EXPECT_TRUE(page->alerts().empty());
    EXPECT_TRUE(page->alertButton().isHidden());
}

TEST_F(WeatherPageRowsTest, AppearingPublishesTheLocationAndCountsThePage) {
    auto page = world_.page(berlin_);
    Phone phone(page);
    const auto& activity = page->userActivity();
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->activityType(), "de.orvenna.veltrano.obs");
    EXPECT_EQ(activity->title(), "Berlin");
    EXPECT_TRUE(activity->isCurrent());
    // The activity carries the whole location as a dictionary, not just the name in its title.
    EXPECT_EQ(activity->userInfo().at("location"), pf::Value(berlin_->asDict()));
    std::vector<std::string> names;
    // Only the names are collected, so further events or another order do not disturb the two
    // checks.
    for (const auto& event : pf::AnalyticsSink::shared().events()) names.push_back(event.name);
    EXPECT_NE(std::find(names.begin(), names.end(), "Home_Tab_Page_View"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "Home_Tab_Tap"), names.end());

    // Covering the page with another controller makes it disappear, and its activity has to end
    // with that.
    phone.navigation().pushViewController(std::make_shared<pf::ui::ViewController>(), false);
    phone.settle();
    EXPECT_FALSE(activity->isValid());
}

TEST_F(WeatherPageRowsTest, TappingADayRowOpensThatDay) {
    // The warning is for today but day 2 is opened, so the count of 1 below shows that the day
    // screen gets the page's full list and not just its own day.
    world_.setWarnings({{PageWorld::berlinDay(0) + 14 * kHour, PageWorld::berlinDay(0) + 20 * kHour, 2}});
    auto page = world_.page(berlin_);
    Phone phone(page);
    PageWorld::settle();
    phone.driver().selectRow({WeatherViewController::DaySection, 2});
    phone.settle();
    auto* day = dynamic_cast<app::WeatherDayViewController*>(phone.navigation().topViewController());
    ASSERT_TRUE(day);
    EXPECT_EQ(day->selectedDay(), 2);
    EXPECT_EQ(day->location(), berlin_);
    EXPECT_EQ(day->ws(), page->ws());
    EXPECT_EQ(day->alerts().size(), 1u);
}

TEST_F(WeatherPageRowsTest, TurningTheScreenReaderOnGivesTheVisibleDayRowsTheirTexts) {
    auto page = world_.page(berlin_);
    Phone phone(page);
    PageWorld::settle();
    app::WeatherDayCellView* row = dayRow(*page, 0);
    ASSERT_TRUE(row);
    // While no screen reader runs, the row has no spoken value. Switching it on must fill rows
    // already on screen, with no reload and no run loop turn in between.
    EXPECT_TRUE(row->accessibilityValue().empty());
    pf::ui::Device::currentDevice().setVoiceOverRunning(true);
    EXPECT_EQ(row->accessibilityLabel(), "Day Overview");
    EXPECT_FALSE(row->accessibilityValue().empty());
    // The device object is shared, so the screen reader is switched off again for the tests that
    // follow.
    pf::ui::Device::currentDevice().setVoiceOverRunning(false);
}

TEST_F(WeatherPageRowsTest, ADaySegueTakesItsDayOnlyFromADayRowOfThePage) {
    auto page = world_.page(berlin_);
    Phone phone(page);
    PageWorld::settle();
    const pf::ui::IndexPath index{WeatherViewController::DaySection, 2};
    const auto dayCell = page->tableView().cellForRowAtIndexPath(index);
    const auto obsCell = page->tableView().cellForRowAtIndexPath({WeatherViewController::ObsSection, 0});
    ASSERT_TRUE(dayCell && obsCell);
    const pf::ui::Button button;
    struct Case {
        const char* what;
        // An untyped address, so the page cannot learn from the pointer itself what was passed. It
        // has to compare it with cells it knows before using it as one.
        const void* sender;
        bool opens;
    };
    const Case cases[] = {
        {"a day row", static_cast<const pf::ui::TableViewCell*>(dayCell.get()), true},
        {"the observation row", static_cast<const pf::ui::TableViewCell*>(obsCell.get()), false},
        {"a button", &button, false},
        {"an index path", &index, false},
        {"nothing", nullptr, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A new day controller for each case, so the day and location set by the first case cannot
        // pass for a result of the next.
        auto day = page->storyboard()->instantiate<app::WeatherDayViewController>(app::WeatherDayViewController::kStoryboardIdentifier);
        ASSERT_TRUE(day);
        // No row has the number -1, so finding it afterwards means that the segue left the day
        // alone.
        day->setSelectedDay(-1);
        pf::ui::StoryboardSegue segue("showDay", pf::ui::SegueKind::Show, page, day);
        page->prepareForSegue(segue, test.sender);
        EXPECT_EQ(day->selectedDay(), test.opens ? 2 : -1);
        EXPECT_EQ(day->location() == berlin_, test.opens);
    }
}

}  // namespace

namespace {

// Starts a whole application, because the chart screen that receives the values lives in another
// tab, outside the page's own navigation. The storyboards are registered before the launch, which
// builds the tabs.
TEST_F(WeatherPageRowsTest, AppearingHandsTheLocationAndThemeToTheChartScreen) {
    shelltest::registerTabStoryboards();
    shelltest::AppFakes fakes;
    auto delegate = std::make_shared<app::AppDelegate>(app::AppSettings{}, fakes.neighbours());
    pf::ui::Application::shared().setDelegate(delegate);
    delegate->didFinishLaunchingWithOptions(pf::ui::Application::shared(), {});
    pf::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(delegate->tabBarController());
    auto tabs = delegate->tabBarController()->viewControllers();
    // Fatal, since the second tab is replaced by index below.
    ASSERT_GE(tabs.size(), 2u);
    app::ChartStoryboard::registerScenes();
    // `tabs` is a copy, so the real chart scene takes effect only when the list is handed back to
    // the tab bar controller.
    tabs[1] = pf::ui::Storyboard::named(app::ChartStoryboard::kName)->instantiateInitialViewController();
    delegate->tabBarController()->setViewControllers(tabs);
    auto* navigation = dynamic_cast<pf::ui::NavigationController*>(tabs[1].get());
    ASSERT_TRUE(navigation);
    auto chart = std::dynamic_pointer_cast<app::OVChartViewController>(navigation->viewControllers().front());
    ASSERT_TRUE(chart);
    // Chosen before the page appears, as appearing is what passes the theme on.
    pf::UserDefaults::standardUserDefaults().setObject(pf::Value(std::string("THEMEID_WIND")), app::keys::kLastTheme);

    auto page = world_.page(berlin_);
    {
        // The inner scope takes the Phone away before the checks, so the chart must have kept the
        // values itself.
        Phone phone(page);
        PageWorld::settle();
    }
    EXPECT_EQ(chart->currentLocation(), berlin_);
    EXPECT_TRUE(chart->isWindThemeMode());
    // Not yet on screen: nothing is built until the tab appears.
    EXPECT_EQ(chart->rebuilds(), 0);
    pf::UserDefaults::standardUserDefaults().removeObjectForKey(app::keys::kLastTheme);
    // The application outlives this test but `fakes` does not, so a delegate built on them must
    // not stay behind.
    pf::ui::Application::shared().setDelegate(nullptr);
}

}  // namespace
