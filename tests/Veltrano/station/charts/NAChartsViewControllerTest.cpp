/*
 * Runs the station charts screen in a launched application against a fixture station service and
 * checks its layout, scrolling, rebuilds, alerts and reactions to device, unit and order changes.
 * SetUp signs in and launches, show() puts a screen for one device on a phone or tablet, and
 * load() waits until its history requests have ended; after that a test reads frames and texts.
 * Chart order and units travel through the user defaults and updates through the notification
 * centre, so both are shared state that has to be set before the rebuild meant to see it. The
 * rebuild counter tells whether the screen was drawn anew. Expected heights come from a 44 point
 * day header and 228 points per chart, made of a 28 point title band and a 200 point chart.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "Veltrano/station/charts/NAChartView.h"
#include "Veltrano/station/charts/NAChartsSortViewController.h"
#include "Veltrano/station/charts/NAChartsViewController.h"
#include "Veltrano/station/charts/StationChartOrder.h"
#include "Veltrano/station/history/HistoryDataReceiver.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ReachabilitySimulator.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/bars/BarButtonItem.h"
#include "platform/ui/bars/NavigationBar.h"
#include "platform/ui/bars/NavigationItem.h"
#include "platform/ui/bars/TabBar.h"
#include "platform/ui/controller/InterfaceOrientation.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controller/TransitionCoordinator.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/forecast/ForecastPhone.h"
#include "tests/Veltrano/station/StationLaunch.h"
#include "tools/feed-server/StationFixture.h"

namespace {

using app::NAChartsViewController;
using app::StationChartOrder;
using tools::StationFixture;
using tools::StationService;
using Order = std::vector<std::string>;

// Tests pick kinds from this list by index: 0 to 2 are indoor temperature, humidity and pressure,
// 5 is outdoor temperature, 7 rain and 8 wind.
const Order kAll = StationChartOrder::defaultOrder();
// The five kinds left for a base station without modules, in the same sequence as in the default
// order. Together with the four outside kinds below they make up the nine.
const Order kIndoor{"NAchartPositionIndoorTemperature", "NAchartPositionIndoorHumidity", "NAchartPositionIndoorPressure",
                    "NAchartPositionIndoorCO2", "NAchartPositionIndoorNoise"};
const Order kOutside{"NAchartPositionOutdoorTemperature", "NAchartPositionOutdoorHumidity", "NAchartPositionRainGauge",
                     "NAchartPositionWindGauge"};
const std::string kNoData = "No recent data for the station.";

// Builds the value exactly as it is kept in the defaults, so a stored order can be compared as a
// whole, unknown and repeated entries included.
pf::Value orderValue(const Order& keys) {
    pf::Array list;
    for (const std::string& key : keys) list.emplace_back(key);
    return pf::Value(std::move(list));
}

// The charts screen of a station of the fixture account, in a synced application, shown on a
// phone or tablet, its history loaded from the fixture station service.
class NAChartsTest : public ::testing::Test {
protected:
    // Units are written before the application starts, so the first charts are already drawn in
    // them. The ASSERTs end the setup when sign-in or the device list is lacking, because the
    // charts' titles and kinds depend on that list.
    void SetUp() override {
        for (const char* key : {vbase::kKeyTemperature, vbase::kKeyPressure, vbase::kKeyPrecipiration}) defaults().setInteger(0, key);
        // The wind unit has its own numbering: 2 stands for km/h, and 4, used in the unit test
        // below, for mph.
        defaults().setInteger(2, vbase::kKeyWind);
        app::ShellAppearance::setupAppearance(nullptr);
        ASSERT_TRUE(world.signIn());
        world.store->setNetatmoEnabled(true);
        launched.emplace(world);
        ASSERT_TRUE(app::NADeviceList::gDeviceList().deviceIdList());
        // The launch makes requests of its own. Forgetting them here lets measureRequests() count
        // what the test itself caused.
        world.service().clearRequests();
    }
    // Also runs when SetUp has failed, when phone may still be empty; resetting an empty optional
    // does nothing. The phone goes first, so no screen is on display while units, order and
    // language change back.
    void TearDown() override {
        phone.reset();
        for (const char* key : {vbase::kKeyTemperature, vbase::kKeyPressure, vbase::kKeyPrecipiration, vbase::kKeyWind,
                                StationChartOrder::kSortingKey})
            defaults().removeObjectForKey(key);
        pf::ui::Appearance::shared().removeAllRules();
        pf::Environment::current().setPreferredLocalization(savedLanguage);
    }
    static pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }
    // Drains the main run loop after the change, so listeners have heard of the new status before
    // the caller goes on.
    static void setNetwork(pf::Reachability::Status status) {
        pf::ReachabilitySimulator::current()->setStatus("127.0.0.1", status);
        pf::RunLoop::main().runUntilIdle();
    }

    // The returned reference points to the object held by the member screen, so the next call of
    // show() replaces it and an earlier reference must not be used after that. The old phone is
    // dropped before the new screen is made.
    NAChartsViewController& show(const std::string& device = StationFixture::kPotsdamStation, bool tablet = false,
                                 double width = 375) {
        phone.reset();
        screen = NAChartsViewController::initWithDeviceId(device);
        phone.emplace(screen, tablet, width);
        load();
        return *screen;
    }
    // Lets the history requests under way end.
    void load() {
        // Reads the data receiver without a check, so the screen must have a device by now. The
        // requests end first, then the world settles, and the phone lays out last, when the
        // answers have reached the charts.
        world.runUntil([this] { return screen->dataReceiver()->requests().empty(); });
        world.settle();
        phone->settle();
    }
    void write(const std::string& name) {
        phone->settle();
        pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
        EXPECT_FALSE(gallery.write(phone->window(), name));
    }
    std::string title(const std::string& key) const {
        auto* band = screen->headerViewForKey(key);
        auto* label = band ? dynamic_cast<pf::ui::Label*>(band->viewWithTag(NAChartsViewController::kTitleLabelTag)) : nullptr;
        return label ? label->text() : "<none>";
    }
    pf::ui::ScrollView& scroll() const { return *screen->scrollViewer(); }
    // Null both when nothing is presented and when the presented screen is no alert, so one check
    // covers the two.
    pf::ui::AlertController* alert() const { return dynamic_cast<pf::ui::AlertController*>(screen->presentedViewController()); }
    std::size_t measureRequests() {
        std::size_t count = 0;
        for (const std::string& path : world.paths()) count += path == StationService::kMeasurePath;
        return count;
    }
    // Compares addresses and never looks into the views, so it may be asked about a label that no
    // longer exists.
    static bool contains(const std::vector<pf::ui::View*>& views, const pf::ui::View* view) {
        return std::find(views.begin(), views.end(), view) != views.end();
    }

    // Declared in order of dependence: launched is built from world, and phone shows screen.
    // Destruction runs the other way round, so the phone goes before the screen and the
    // application before its world.
    stationtest::StationWorld world;
    std::optional<stationtest::LaunchedApp> launched;
    std::shared_ptr<NAChartsViewController> screen;
    std::optional<forecasttest::Phone> phone;
    std::string savedLanguage = pf::Environment::current().preferredLocalization();
};

TEST_F(NAChartsTest, AShortOrMalformedStoredOrderGivesWayToTheDefaultWrittenAtOnce) {
    const Order reversed(kAll.rbegin(), kAll.rend());
    Order eight(kAll.begin(), kAll.begin() + 8);
    Order withStrangers = reversed;
    // Nine known keys plus an unknown one at the third place and a repeated one at the end make
    // eleven entries. That is no short list, so it stays stored as it is while the screen shows
    // the nine.
    withStrangers.insert(withStrangers.begin() + 2, "NAchartPositionMoon");
    withStrangers.push_back("NAchartPositionIndoorCO2");
    struct Case {
        const char* name;
        std::optional<pf::Value> stored;
        Order shown;
        // What the defaults hold afterwards. It differs from shown in the last case alone, where
        // the screen filters its own copy.
        pf::Value kept;
    };
    const std::vector<Case> cases = {
        {"nothing stored", std::nullopt, kAll, orderValue(kAll)},
        {"eight entries", orderValue(eight), kAll, orderValue(kAll)},
        {"no list", pf::Value("NAchartPositionWindGauge"), kAll, orderValue(kAll)},
        {"no list of texts", pf::Value(pf::Array(9, pf::Value(4))), kAll, orderValue(kAll)},
        {"nine, reversed", orderValue(reversed), reversed, orderValue(reversed)},
        // Unknown and repeated keys stay stored but leave the screen.
        {"strangers", orderValue(withStrangers), reversed, orderValue(withStrangers)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) defaults().setObject(*c.stored, StationChartOrder::kSortingKey);
        else defaults().removeObjectForKey(StationChartOrder::kSortingKey);
        auto made = NAChartsViewController::initWithDeviceId(StationFixture::kPotsdamStation);
        // These screens are in no window, so loading and building, which showing them would bring
        // about, are called by hand with a fixed size.
        made->loadViewIfNeeded();
        made->createChartForSize({375, 603});
        EXPECT_EQ(made->chartOrderArray(), c.shown);
        EXPECT_EQ(defaults().objectForKey(StationChartOrder::kSortingKey), c.kept);
        // For nine charts this is 44 + 9 * 228 = 2096.
        EXPECT_EQ(made->scrollViewer()->contentSize().height, 44 + 228.0 * static_cast<double>(c.shown.size()));
    }
    // The base station alone: the outside kinds leave the screen's copy only.
    defaults().setObject(orderValue(reversed), StationChartOrder::kSortingKey);
    // Five of the nine reversed keys remain and keep their reversed sequence, so the filter
    // removes kinds without sorting. The stored list must keep all nine, or another station would
    // lose its outside charts.
    auto hamburg = NAChartsViewController::initWithDeviceId(StationFixture::kHamburgStation);
    hamburg->loadViewIfNeeded();
    hamburg->createChartForSize({375, 603});
    EXPECT_EQ(hamburg->chartOrderArray(), Order(kIndoor.rbegin(), kIndoor.rend()));
    EXPECT_EQ(defaults().objectForKey(StationChartOrder::kSortingKey), orderValue(reversed));
    EXPECT_EQ(hamburg->scrollViewer()->contentSize(), (pf::Size{1148, 44 + 5 * 228}));
    EXPECT_EQ(hamburg->navigationItem().title(), "Hamburg Office");
}

TEST_F(NAChartsTest, ChartsStackUnderTheirTitleBandsWithTheirColumnsAtTheRightEdge) {
    struct Case {
        const char* name;
        bool tablet;
        double width;
        // On phones the content has a least width of 1148, whatever the width of the view; the
        // wider tablet gets 1386.
        double content;
    };
    for (const Case& c : {Case{"320", false, 320, 1148}, Case{"375", false, 375, 1148}, Case{"tablet 768", true, 768, 1386}}) {
        SCOPED_TRACE(c.name);
        auto& shown = show(StationFixture::kPotsdamStation, c.tablet, c.width);
        EXPECT_EQ(shown.navigationItem().title(), "Potsdam Garden");
        EXPECT_TRUE(scroll().isDirectionalLockEnabled());
        EXPECT_EQ(scroll().indicatorStyle(), pf::ui::ScrollView::IndicatorStyle::White) << "light on the dark charts";
        ASSERT_EQ(shown.chartOrderArray(), kAll);
        EXPECT_EQ(scroll().contentSize(), (pf::Size{c.content, 44 + 9 * 228}));
        // After appearing the right end is in view: today.
        EXPECT_EQ(scroll().contentOffset().x, c.content - c.width);
        const double right = c.content - 28;
        for (std::size_t i = 0; i < kAll.size(); ++i) {
            SCOPED_TRACE(kAll[i]);
            // The second chart, for example, has its band at 44 + 228 = 272 and its drawing at
            // 300.
            const double top = 44 + 228.0 * static_cast<double>(i);
            auto* chart = shown.chartForKey(kAll[i]);
            ASSERT_TRUE(chart);
            // The band is as wide as the view and sits where the view is scrolled to, while the
            // chart spans the whole content. The column of labels lies over the chart's last 28
            // points.
            EXPECT_EQ(shown.headerViewForKey(kAll[i])->frame(), (pf::Rect{c.content - c.width, top, c.width, 28}));
            EXPECT_EQ(chart->frame(), (pf::Rect{0, top + 28, c.content, 200}));
            EXPECT_EQ(chart->leftLabels()->frame(), (pf::Rect{right, top + 28, 28, 200}));
            EXPECT_FALSE(chart->leftLabels()->isHidden());
            EXPECT_TRUE(chart->measures());
            EXPECT_FALSE(shown.noDataLabelForKey(kAll[i]));
        }
        EXPECT_EQ(title(kAll[0]), "Indoor temperature in °C");
        EXPECT_EQ(title(kAll[1]), "Indoor rel. humidity in %");
        EXPECT_EQ(title(kAll[2]), "Pressure in hPa");
        EXPECT_EQ(title(kAll[7]), "Rain in mm");
        EXPECT_EQ(title(kAll[8]), "Wind in km/h");
        // Looked up again instead of using title(), because frame and font are wanted here and not
        // the text.
        auto* label = dynamic_cast<pf::ui::Label*>(shown.headerViewForKey(kAll[0])->viewWithTag(NAChartsViewController::kTitleLabelTag));
        EXPECT_EQ(label->frame(), (pf::Rect{10, 0, c.width - 15, 28}));
        EXPECT_EQ(label->font().pointSize(), 16);
        EXPECT_EQ(shown.supportedInterfaceOrientations(),
                  c.tablet ? pf::ui::InterfaceOrientationMaskAll : pf::ui::InterfaceOrientationMaskAllButUpsideDown);
        if (c.width == 375) write("station-charts");
        if (c.tablet) write("station-charts-tablet");
    }
}

TEST_F(NAChartsTest, TheDayHeaderShowsTheFifteenDaysOfTheIndoorTemperatureChart) {
    auto& shown = show();
    auto* chart = shown.indoorTemperatureChart();
    ASSERT_EQ(chart->numberOfDays(), 15);
    auto& header = *shown.dayHeaderContainer();
    EXPECT_EQ(header.frame().width, 1148);
    // The bar, 15 days, 14 separators and the information button.
    ASSERT_EQ(header.subviews().size(), 31u);
    // Subviews are checked by position. The bar has to be the first, as views added later lie on
    // top of it.
    auto* bar = dynamic_cast<pf::ui::NavigationBar*>(header.subviews().front().get());
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->frame(), header.bounds());
    const double column = chart->columnWidth();
    // 1119 / 15 = 74.6 points for a day.
    EXPECT_DOUBLE_EQ(column, (1148 - 29) / 15.0);
    // 2024-03-06 (a Wednesday) to 2024-03-20 in Berlin; the 9th and 10th are the weekend.
    const auto& separator = header.subviews()[2]->frame();
    // The position is rounded down, from 74.6 to 74, while the column keeps its unrounded width.
    // The rounding is applied to the position, so it does not add up over the days.
    EXPECT_EQ(separator, (pf::Rect{std::floor(column), 0, 0.5, 44})) << "one pixel";
    const auto& second = header.subviews()[3]->frame();
    EXPECT_EQ(second.x, std::floor(column));
    EXPECT_DOUBLE_EQ(second.width, column);
    // Behind the bar, days and separators alternate, so day n is at index 2n + 1: day 1 at 3 and
    // day 14 at 29, just before the button at 30. The first label holds the weekday, the second
    // the date.
    const auto texts = [&](std::size_t day) {
        const auto& labels = header.subviews()[day == 0 ? 1 : 2 * day + 1]->subviews();
        return dynamic_cast<pf::ui::Label&>(*labels[0]).text() + " " + dynamic_cast<pf::ui::Label&>(*labels[1]).text();
    };
    EXPECT_EQ(texts(0), "Wed 3/6");
    EXPECT_EQ(texts(14), "Wed 3/20");
    for (std::size_t day = 0; day < 15; ++day) {
        const auto& view = *header.subviews()[day == 0 ? 1 : 2 * day + 1];
        // Day 0 is Wednesday the 6th, so days 3 and 4 are the 9th and 10th, and days 10 and 11 the
        // 16th and 17th.
        const bool weekend = day == 3 || day == 4 || day == 10 || day == 11;
        EXPECT_EQ(view.backgroundColor() == pf::Color(0, 0, 0, 0.2), weekend) << day;
    }
    auto* info = dynamic_cast<pf::ui::Button*>(header.subviews().back().get());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frame().x, 1148 - info->frame().width - 10);
    info->sendActionsForControlEvents(pf::ui::Control::TouchUpInside);
    EXPECT_TRUE(shown.showingLegend());
}

TEST_F(NAChartsTest, FixedViewsKeepToTheirEdgesWhereverTheContentScrolls) {
    auto& shown = show();
    auto& bands = shown.nonHorizontalScrollingViews();
    ASSERT_EQ(bands.size(), 9u);
    struct Case {
        const char* name;
        pf::Point offset;
        double band, column, header;
    };
    // The view is 375 wide, so the greatest offset is 773. Bands keep within 0 and 773. Columns
    // stand 347 (375 - 28) right of the offset and stop at 1120, but follow a pull before the
    // start: -40 + 347 = 307. The header goes down with the content, yet stays at 0 when pulled
    // down.
    const std::vector<Case> cases = {
        {"start", {0, 0}, 0, 347, 0},
        {"middle", {400, 0}, 400, 747, 0},
        {"end", {773, 0}, 773, 1120, 0},
        {"past the end", {900, 0}, 773, 1120, 0},
        {"before the start", {-40, 0}, 0, 307, 0},
        {"scrolled down", {400, 600}, 400, 747, 600},
        {"pulled down", {0, -30}, 0, 347, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frames are read right after the offset is set, without settling: the fixed views have to
        // follow in the same step, or they would lag behind while scrolling.
        scroll().setContentOffset(c.offset);
        for (auto* band : bands) EXPECT_EQ(band->frame().x, c.band);
        for (auto* column : shown.yAxisViews()) EXPECT_EQ(column->frame().x, c.column);
        EXPECT_EQ(shown.dayHeaderContainer()->frame().y, c.header);
    }
    // Scrolling by hand reaches them through the layout pass.
    scroll().setContentOffset({0, 0});
    // A drag of 200 points to the left, starting from offset 0.
    phone->driver().drag({300, 300}, {100, 300});
    phone->settle();
    EXPECT_GT(scroll().contentOffset().x, 0);
    // The exact end of the drag is left open. What counts is that the band agrees with the offset,
    // up to the limit of 773.
    EXPECT_DOUBLE_EQ(bands.front()->frame().x, std::min(scroll().contentOffset().x, 773.0));
}

TEST_F(NAChartsTest, ARotationLaysTheSameChartsOutForTheNewWidth) {
    auto& shown = show();
    // Addresses are kept from before the rotation, to tell views that were laid out anew from
    // views that were made anew.
    auto* chart = shown.chartForKey(kAll[3]);
    auto* band = shown.headerViewForKey(kAll[3]);
    const int before = shown.rebuilds();
    pf::ui::TransitionCoordinator::transitionWindowToSize(phone->window(), {667, 375});
    phone->settle();
    EXPECT_GT(shown.rebuilds(), before);
    EXPECT_EQ(shown.chartForKey(kAll[3]), chart) << "charts stay";
    EXPECT_EQ(shown.headerViewForKey(kAll[3]), band);
    EXPECT_EQ(scroll().contentSize().width, 1148);
    // 1148 - 667 = 481. Keeping the old offset of 773 would leave the content's right end short of
    // the view's.
    EXPECT_EQ(scroll().contentOffset().x, 1148 - 667) << "today stays in view";
    EXPECT_EQ(band->frame().width, 667);
    EXPECT_EQ(band->frame().x, 1148 - 667);
    write("station-charts-landscape");
    // Wider than the least content: the content follows the view.
    pf::ui::TransitionCoordinator::transitionWindowToSize(phone->window(), {1200, 375});
    phone->settle();
    // 1200 exceeds the least width of 1148, so there is nothing left to scroll sideways and the
    // label column moves to 1200 - 28 = 1172.
    EXPECT_EQ(scroll().contentSize().width, 1200);
    EXPECT_EQ(chart->frame().width, 1200);
    EXPECT_EQ(chart->leftLabels()->frame().x, 1200 - 28);
    EXPECT_EQ(shown.dayHeaderContainer()->frame().width, 1200);
}

TEST_F(NAChartsTest, OnlyTheDevicesOwnUpdatesRebuildAndOnlyWhileOnScreen) {
    auto& shown = show();
    struct Case {
        const char* name;
        pf::Dictionary userInfo;
        bool rebuilds;
    };
    // A module's id counts as the station's own, since its readings are in the same charts. A
    // missing id or one that is no text must be ignored and not taken for a match.
    const std::vector<Case> cases = {
        {"the device", {{"deviceId", pf::Value(StationFixture::kPotsdamStation)}}, true},
        {"one of its modules", {{"deviceId", pf::Value(StationFixture::kPotsdamRain)}}, true},
        {"another device", {{"deviceId", pf::Value(StationFixture::kHamburgStation)}}, false},
        {"no device", {}, false},
        {"no text", {{"deviceId", pf::Value(7)}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = shown.rebuilds();
        pf::NotificationCenter::defaultCenter().post(app::NADataWasUpdatedNotification, nullptr, c.userInfo);
        // Read straight after the post, so the rebuild has to happen while the notification is
        // delivered.
        EXPECT_EQ(shown.rebuilds(), before + (c.rebuilds ? 1 : 0));
    }
    // Covered by the sort screen: not listening.
    phone->navigation().pushViewController(std::make_shared<pf::ui::ViewController>(), false);
    // Settling completes the disappearance, and with it the screen stops listening; the count is
    // taken after that.
    phone->settle();
    const int before = shown.rebuilds();
    pf::NotificationCenter::defaultCenter().post(app::NADataWasUpdatedNotification, nullptr,
                                                 {{"deviceId", pf::Value(StationFixture::kPotsdamStation)}});
    EXPECT_EQ(shown.rebuilds(), before);
    // On a phone the sorted notice is left to the rebuild on coming back.
    pf::NotificationCenter::defaultCenter().post(StationChartOrder::kWasSortedNotification);
    EXPECT_EQ(shown.rebuilds(), before);
    phone->navigation().popViewController(false);
    phone->settle();
    // Two notices were missed, yet coming back costs a single rebuild, which reads the current
    // data and order.
    EXPECT_EQ(shown.rebuilds(), before + 1);
}

TEST_F(NAChartsTest, AFailureAlertsAtMostOnceIn61SecondsAndTheChartsKeepTheirData) {
    auto& shown = show();
    // Five failing answers are queued before the reload, so the measure requests it makes meet
    // errors and the charts have to live on the history from show().
    world.service().scriptAnswers(StationService::kMeasurePath, 5, {500, "{\"error\": {\"code\": 500}}"});
    shown.dataReceiver()->loadHistoryDataForDevice(StationFixture::kPotsdamStation);
    load();
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->alertTitle(), "Error");
    EXPECT_EQ(alert()->message(), "Failed to retrieve data from Netatmo station.");
    ASSERT_EQ(alert()->actions().size(), 1u);
    EXPECT_EQ(alert()->actions()[0]->title(), "OK");
    EXPECT_EQ(alert()->actions()[0]->style(), pf::ui::AlertAction::Style::Cancel);
    for (const std::string& key : kAll) EXPECT_TRUE(shown.chartForKey(key)->measures()) << key;
    write("station-charts-error");
    const std::int64_t first = shown.lastAlert();
    // The time of the alert is kept in whole seconds since 1970, taken from the test clock, which
    // lets the steps below be exact.
    EXPECT_EQ(first, static_cast<std::int64_t>(world.env.clock().now().timeIntervalSince1970()));
    // The alert is closed first, because alert() looks at what is presented and would find the old
    // one again.
    shown.dismissViewController(false);
    phone->settle();

    struct Step {
        double after;
        bool alerts;
    };
    // Each wait adds to the one before, so failures come 0, 60, 61 and 91 seconds after the first
    // alert. At 60 it is still too early, at 61 an alert appears, and 91 is just 30 seconds after
    // that one.
    for (const Step step : {Step{0, false}, Step{60, false}, Step{1, true}, Step{30, false}}) {
        SCOPED_TRACE(step.after);
        world.env.clock().advance(step.after);
        shown.historyDataUpdateFailedForDevice(StationFixture::kPotsdamStation);
        phone->settle();
        EXPECT_EQ(alert() != nullptr, step.alerts);
        if (alert()) shown.dismissViewController(false);
        phone->settle();
    }
    // Holds the time of the second alert. A failure that was kept quiet must not move it: had the
    // one at 60 seconds done so, the one at 61 would have stayed quiet as well.
    EXPECT_EQ(shown.lastAlert(), first + 61);
}

TEST_F(NAChartsTest, AUnitChangeRetitlesAtTheNextRebuild) {
    auto& shown = show();
    defaults().setInteger(1, vbase::kKeyTemperature);
    defaults().setInteger(1, vbase::kKeyPressure);
    defaults().setInteger(1, vbase::kKeyPrecipiration);
    defaults().setInteger(4, vbase::kKeyWind);
    // Called by hand, as writing the units posts no update notice here.
    shown.createChart();
    phone->settle();
    EXPECT_EQ(title(kAll[0]), "Indoor temperature in °F");
    EXPECT_EQ(title(kAll[2]), "Pressure in inHg");
    EXPECT_EQ(title(kAll[5]), "Outdoor temperature in °F");
    EXPECT_EQ(title(kAll[7]), "Rain in in");
    EXPECT_EQ(title(kAll[8]), "Wind in mph");
    // The values are converted and not just the title: an indoor temperature in °C would stay
    // below 50.
    EXPECT_GT(shown.indoorTemperatureChart()->maxY(), 50) << "degrees Fahrenheit";
    write("station-charts-imperial");

    pf::Environment::current().setPreferredLocalization("de");
    // Units remain as set above, so the German titles still end in °F and in.
    shown.createChart();
    EXPECT_EQ(title(kAll[0]), "Innentemperatur in °F");
    EXPECT_EQ(title(kAll[7]), "Regen in in");
}

TEST_F(NAChartsTest, WithoutHistoryEveryChartSaysSoUntilItsDataArrives) {
    // Has to come before show(), which would otherwise load the history at once.
    setNetwork(pf::Reachability::Status::NotReachable);
    auto& shown = show();
    EXPECT_EQ(measureRequests(), 0u);
    for (const std::string& key : kAll) {
        SCOPED_TRACE(key);
        auto* label = shown.noDataLabelForKey(key);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), kNoData);
        EXPECT_EQ(label->frame().y, shown.chartForKey(key)->frame().y);
        // As wide as the view and not as the content, so the text can be read without scrolling
        // sideways; that is also why it belongs to the fixed views.
        EXPECT_EQ(label->frame().width, 375);
        EXPECT_TRUE(shown.chartForKey(key)->leftLabels()->isHidden());
        EXPECT_TRUE(contains(shown.nonHorizontalScrollingViews(), label));
    }
    // A bare header: its bar and the information button.
    EXPECT_EQ(shown.dayHeaderContainer()->subviews().size(), 2u);
    write("station-charts-no-data");

    // Each chart has its own label: a rebuild does not add another.
    const std::size_t fixed = shown.nonHorizontalScrollingViews().size();
    // Nine title bands and nine labels.
    EXPECT_EQ(fixed, 18u);
    shown.createChart();
    EXPECT_EQ(shown.nonHorizontalScrollingViews().size(), fixed);

    setNetwork(pf::Reachability::Status::Reachable);
    // The load is started explicitly, so the test does not depend on anything else reacting to the
    // network's return.
    shown.dataReceiver()->loadHistoryDataForDevice(StationFixture::kPotsdamStation);
    load();
    for (const std::string& key : kAll) {
        EXPECT_FALSE(shown.noDataLabelForKey(key)) << key;
        EXPECT_FALSE(shown.chartForKey(key)->leftLabels()->isHidden()) << key;
    }
    // The labels have left the list of fixed views too, and nine bands remain. An entry left
    // behind would still be moved on scrolling.
    EXPECT_EQ(shown.nonHorizontalScrollingViews().size(), 9u);
    EXPECT_EQ(shown.dayHeaderContainer()->subviews().size(), 31u);
}

TEST_F(NAChartsTest, SwitchingToTheBaseStationDropsFourKindsWithTheirLabels) {
    setNetwork(pf::Reachability::Status::NotReachable);
    auto& shown = show();
    ASSERT_EQ(shown.nonHorizontalScrollingViews().size(), 18u);
    std::vector<pf::ui::View*> dropped;
    // Addresses taken while the labels exist. After the switch they serve for comparison alone, as
    // the labels may be gone.
    for (const std::string& key : kOutside) dropped.push_back(shown.noDataLabelForKey(key));
    shown.setDeviceId(StationFixture::kHamburgStation);
    phone->settle();
    EXPECT_EQ(shown.deviceId(), StationFixture::kHamburgStation);
    EXPECT_EQ(shown.chartOrderArray(), kIndoor);
    EXPECT_EQ(shown.navigationItem().title(), "Hamburg Office");
    for (const std::string& key : kOutside) {
        SCOPED_TRACE(key);
        // The screen still holds the charts of the dropped kinds and merely takes them out of the
        // view, with their columns and bands. The no-data labels, in contrast, are given up
        // entirely.
        EXPECT_FALSE(shown.chartForKey(key)->superview());
        EXPECT_FALSE(shown.chartForKey(key)->leftLabels()->superview());
        EXPECT_FALSE(shown.headerViewForKey(key)->superview());
        EXPECT_FALSE(shown.noDataLabelForKey(key));
    }
    for (auto* label : dropped) EXPECT_FALSE(contains(shown.nonHorizontalScrollingViews(), label));
    EXPECT_EQ(scroll().contentSize().height, 44 + 5 * 228);
    // The switch must not write its shortened list, or the outside charts would be missing at the
    // next station that has them.
    EXPECT_EQ(defaults().objectForKey(StationChartOrder::kSortingKey), orderValue(kAll));

    setNetwork(pf::Reachability::Status::Reachable);
    shown.dataReceiver()->loadHistoryDataForDevice(StationFixture::kHamburgStation);
    load();
    for (const std::string& key : kIndoor) EXPECT_FALSE(shown.noDataLabelForKey(key)) << key;
    write("station-charts-base-only");

    // The same device again changes nothing; a weather page of a place that is no station, none.
    const int before = shown.rebuilds();
    shown.setDeviceId(StationFixture::kHamburgStation);
    EXPECT_EQ(shown.rebuilds(), before);
}

TEST_F(NAChartsTest, TheLegendsFollowTheInformationButtonAcrossRebuilds) {
    auto& shown = show();
    for (const std::string& key : kAll) EXPECT_TRUE(shown.chartForKey(key)->isLegendHidden()) << key;
    shown.showHelp();
    // The rebuild lies between the two presses on purpose: the choice has to survive it, so it
    // cannot be kept in the chart views' layout alone.
    shown.createChart();
    phone->settle();
    for (const std::string& key : kAll) EXPECT_FALSE(shown.chartForKey(key)->isLegendHidden()) << key;
    write("station-charts-legend");
    shown.showHelp();
    for (const std::string& key : kAll) EXPECT_TRUE(shown.chartForKey(key)->isLegendHidden()) << key;
}

TEST_F(NAChartsTest, TabletsLeaveRoomForTheTabBarAndRebuildWhenSorted) {
    auto& tablet = show(StationFixture::kPotsdamStation, true);
    // The bar's height is taken from the launched application's own tab bar and not written as a
    // number, so the check follows that bar.
    const auto& tabs = launched->delegate->tabBarController();
    ASSERT_TRUE(tabs);
    const double bar = tabs->tabBar().frame().height;
    EXPECT_GT(bar, 0);
    EXPECT_EQ(scroll().contentInset(), (pf::EdgeInsets{0, 0, bar, 0}));
    EXPECT_EQ(scroll().scrollIndicatorInsets(), (pf::EdgeInsets{0, 0, bar, 0}));
    const int before = tablet.rebuilds();
    pf::NotificationCenter::defaultCenter().post(StationChartOrder::kWasSortedNotification);
    // A tablet rebuilds during the notice, without the screen being left and shown again.
    EXPECT_EQ(tablet.rebuilds(), before + 1);

    // Replaces the tablet's screen, so the reference tablet is no longer used from here on.
    auto& phoneScreen = show();
    EXPECT_EQ(scroll().contentInset(), (pf::EdgeInsets{0, 0, 0, 0}));
    const int phoneBefore = phoneScreen.rebuilds();
    pf::NotificationCenter::defaultCenter().post(StationChartOrder::kWasSortedNotification);
    EXPECT_EQ(phoneScreen.rebuilds(), phoneBefore);
}

TEST_F(NAChartsTest, TheBarButtonsCloseTheScreenAndOpenTheOrderWhoseChangeAppliesOnReturn) {
    auto root = std::make_shared<pf::ui::ViewController>();
    // Not set up with show(), because the stop button and its closing need a screen that was
    // presented from another one.
    phone.emplace(root);
    screen = NAChartsViewController::initWithDeviceId(StationFixture::kPotsdamStation);
    root->presentViewController(std::make_shared<pf::ui::NavigationController>(screen), false);
    load();
    auto* navigation = screen->navigationController();
    ASSERT_TRUE(navigation);
    auto& item = screen->navigationItem();
    ASSERT_EQ(item.leftBarButtonItems().size(), 1u);
    EXPECT_EQ(item.leftBarButtonItems()[0]->systemItem(), pf::ui::BarButtonItem::SystemItem::Stop);
    ASSERT_EQ(item.rightBarButtonItems().size(), 1u);
    EXPECT_NE(item.rightBarButtonItems()[0]->image(), nullptr);

    EXPECT_TRUE(item.rightBarButtonItems()[0]->performAction());
    phone->settle();
    auto sort = std::dynamic_pointer_cast<app::NAChartsSortViewController>(navigation->viewControllers().back());
    ASSERT_TRUE(sort);
    // Moves wind, the last row, to the top. Popping the order screen then stores the change, and
    // the charts rebuild as they come back.
    sort->tableView().moveRowFromUser({0, 8}, {0, 0});
    navigation->popViewController(false);
    phone->settle();
    Order moved = kAll;
    // The expected order is made the same way: the last key goes to the front and the other eight
    // move down by one.
    std::rotate(moved.begin(), moved.end() - 1, moved.end());
    EXPECT_EQ(screen->chartOrderArray(), moved);
    // The first chart starts below the header and its own band, at 72.
    EXPECT_EQ(screen->chartForKey(kAll[8])->frame().y, 44 + 28);

    EXPECT_TRUE(item.leftBarButtonItems()[0]->performAction());
    phone->settle();
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(NAChartsTest, ACurrentLocationHandsOverItsStationAndAPlaceThatIsNoStationNone) {
    const pf::Array stations = world.store->netatmoStations();
    std::shared_ptr<vbase::LocationResult> station;
    for (const pf::Value& entry : stations) {
        auto place = vbase::LocationResult::locationResultWithDict(*entry.dictionary());
        // The fixture's list is searched by id, so the test does not rely on the order of the
        // stations. If none matches, station stays null and the ASSERT below ends the test.
        if (place->deviceId() == std::string(StationFixture::kPotsdamStation)) station = place;
    }
    ASSERT_TRUE(station);
    // Goes through the dictionary to get an object of its own: clearing the id there leaves
    // station intact for the second half of the test.
    auto plain = vbase::LocationResult::locationResultWithDict(station->asDict());
    plain->setDeviceId(std::nullopt);
    ASSERT_FALSE(plain->isNetatmoStation());

    screen = std::make_shared<NAChartsViewController>();
    phone.emplace(screen);
    // A place without a station and no place at all are treated alike. load() cannot be used here,
    // as there is no data receiver to wait for.
    for (const auto& place : {plain, std::shared_ptr<vbase::LocationResult>()}) {
        screen->setCurrentLocation(place);
        phone->settle();
        EXPECT_EQ(screen->deviceId(), "");
        EXPECT_FALSE(screen->dataReceiver());
        EXPECT_EQ(screen->rebuilds(), 0) << "no device: nothing drawn";
        EXPECT_EQ(measureRequests(), 0u);
    }
    screen->setCurrentLocation(station);
    ASSERT_TRUE(screen->dataReceiver());
    load();
    EXPECT_EQ(screen->deviceId(), StationFixture::kPotsdamStation);
    EXPECT_EQ(screen->navigationItem().title(), "Potsdam Garden");
    EXPECT_GT(measureRequests(), 0u);
    for (const std::string& key : kAll) EXPECT_TRUE(screen->chartForKey(key)->measures()) << key;

    // Back to a place that is no station: its history is no longer asked for or drawn.
    const int before = screen->rebuilds();
    // Requests made for the station are forgotten, so the zero below speaks of the time after the
    // switch back.
    world.service().clearRequests();
    screen->setCurrentLocation(plain);
    phone->settle();
    EXPECT_EQ(screen->deviceId(), "");
    EXPECT_FALSE(screen->dataReceiver());
    // The counter keeps its value from the station: giving up the device must not draw the old
    // history once more.
    EXPECT_EQ(screen->rebuilds(), before);
    EXPECT_EQ(measureRequests(), 0u);
}

TEST_F(NAChartsTest, ADeviceTheListLacksShowsFiveIndoorChartsWithoutDataAndNoTitle) {
    const std::string unknown = "70:ee:50:00:00:99";
    // Makes sure the id really is missing from the fixture, as the test would prove nothing
    // otherwise.
    ASSERT_FALSE(app::NADeviceList::gDeviceList().nameForDevice(unknown));
    const std::string savedZone = pf::Environment::current().defaultTimeZoneName();
    // A zone that differs from the station's makes the two cases distinguishable: an unlisted
    // device falls back to the system zone, a listed one keeps its own.
    pf::Environment::current().setDefaultTimeZoneName("Asia/Tokyo");
    EXPECT_EQ(app::NADeviceList::gDeviceList().timeZoneOfDevice(unknown).name(), "Asia/Tokyo") << "the system zone";
    EXPECT_EQ(app::NADeviceList::gDeviceList().timeZoneOfDevice(StationFixture::kPotsdamStation).name(), "Europe/Berlin");
    auto& shown = show(unknown);
    EXPECT_EQ(shown.navigationItem().title(), "");
    EXPECT_EQ(shown.chartOrderArray(), kIndoor);
    EXPECT_EQ(scroll().contentSize().height, 44 + 5 * 228);
    for (const std::string& key : kIndoor) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(shown.chartForKey(key)->measures());
        auto* label = shown.noDataLabelForKey(key);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), kNoData);
    }
    // Here the outside charts were never made, unlike after a switch from a station with modules,
    // where they exist outside the view.
    for (const std::string& key : kOutside) EXPECT_FALSE(shown.chartForKey(key)) << key;
    // A bare header: its bar and the information button.
    EXPECT_EQ(shown.dayHeaderContainer()->subviews().size(), 2u);
    // Put back here because TearDown restores the language but not the time zone.
    pf::Environment::current().setDefaultTimeZoneName(savedZone);
}

}  // namespace
