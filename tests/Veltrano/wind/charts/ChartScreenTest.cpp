/*
 * Checks what the chart screen draws and when it draws it: column and row geometry, the row order,
 * labels for missing values, warnings, scrolling, the tablet's hour details and pull to refresh. A
 * test loads a forecast into the world, hands a place to a screen and shows it on a Phone, or
 * calls the build directly, and then reads the views the screen exposes. The rebuild count tells a
 * new layout from a change made in place. Units, row order and the analytics switch come from user
 * defaults, so they must be set before the step that reads them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Veltrano/forecast/hours/HourViewController.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/shell/interface/PullToRefreshHeaderView.h"
#include "Veltrano/wind/charts/ChartStoryboard.h"
#include "Veltrano/wind/charts/screen/OVChartViewController.h"
#include "Veltrano/wind/charts/sort/ChartOrder.h"
#include "Veltrano/wind/charts/views/DayButton.h"
#include "Veltrano/wind/charts/views/SymbolContainerView.h"
#include "Veltrano/wind/graph/HorizontalChartGraphView.h"
#include "Veltrano/wind/graph/HorizontalChartLegendView.h"
#include "Veltrano/wind/graph/HorizontalChartViewController.h"
#include "VeltranoBaseFramework/data/astro/SunCalculations.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/forecast/ForecastWorld.h"
#include "tests/Veltrano/wind/charts/ChartScreenWorld.h"

using app::ChartOrder;
using app::OVChartViewController;
using forecasttest::ForecastWorld;
using forecasttest::Phone;

namespace {

// Empty on purpose: the world, the Berlin place and the helpers for screens, feeds and pictures
// come from the shared base, and the subclass only gives this suite its name.
class ChartScreenTest : public chartstest::ChartScreenFixture {};

}  // namespace

TEST_F(ChartScreenTest, ColumnsAndChartHeightFollowTheSizeAndTheDays) {
    ASSERT_TRUE(importDays(berlin_, 5));
    struct Case {
        const char* what;
        bool tablet;
        pf::Size size;
        // On a phone seven columns share the width left after 34 points, in whole points but never
        // under 82. For 375 that is 341 / 7 = 48, so 82 holds; for 667 it is 633 / 7 = 90; for
        // 1024 it is 990 / 7 = 141.
        unsigned long column;
        // In the low phone views this is the height less 44 + 28 + 44 for the header, one band and
        // one strip: 375 gives 259 and 400 gives 284. A height of 100 would give -16, which is
        // held at 0.
        double chartHeight;
        // Each day takes its column and one more point after the first 26: 26 + 5 * 83 = 441 in
        // portrait. Landscape needs only 26 + 5 * 91 = 481, so the content is widened to the 667
        // points of the view.
        double contentWidth;
    };
    const std::vector<Case> cases{
        {"phone portrait, 5 days", false, {375, 667}, 82, 240, 441},
        {"phone landscape", false, {667, 375}, 90, 259, 667},
        {"wide phone: seven columns fill it", false, {1024, 400}, 141, 284, 1024},
        {"tablet", true, {1024, 768}, 135, 128, 1024},
        {"a view lower than the bands: charts of no height", false, {667, 100}, 90, 0, 667},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        auto screen = makeScreen(test.tablet);
        // No Phone shows this screen, so the view has to be loaded by hand before a chart can be
        // put into it.
        screen->loadViewIfNeeded();
        screen->setCurrentLocation(berlin_);
        // The size goes in directly, which lets one test cover views that no window here has.
        screen->createChartForSize(test.size);
        ASSERT_EQ(screen->dayData().size(), 5u);
        EXPECT_EQ(screen->columnWidth(), test.column);
        EXPECT_EQ(screen->chartHeight(), test.chartHeight);
        EXPECT_EQ(screen->chartScrollView()->contentSize().width, test.contentWidth);
        EXPECT_EQ(screen->userInterfaceIdiom(), test.tablet ? 1 : 0);
        // Charts of no height draw nothing: no plot, hour labels or axis values over the rows.
        if (test.chartHeight > 0) continue;
        // The six chart types still have their controllers at height 0; only the plot and the axis
        // labels are left out, so code that looks a chart up by type needs no special case.
        for (long long type = 0; type < 6; ++type) {
            const auto* chart = screen->chart(type);
            ASSERT_TRUE(chart);
            EXPECT_FALSE(chart->graphView());
            EXPECT_FALSE(chart->leftLabels());
        }
    }
    // The idiom belongs to the shared device, and the tablet case changes it; it is put back to
    // phone for whatever runs next.
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
}

TEST_F(ChartScreenTest, HandOverRebuildsOnlyForANewPlaceAfterTheFirstAppearance) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = makeScreen();
    screen->setCurrentLocation(berlin_);
    // A hand-over before the screen has appeared only stores the place. The first build comes with
    // the appearance, so an early hand-over does not cost a second layout.
    EXPECT_EQ(screen->rebuilds(), 0);
    Phone phone(screen);
    EXPECT_EQ(screen->rebuilds(), 1);
    EXPECT_EQ(screen->navigationItem().title(), "Berlin");
    EXPECT_EQ(screen->tabBarItem().title(), "Graphs");
    // Handing over the object it already has is ignored, while an equal place in a new object
    // rebuilds: the objects are compared, not the places they describe.
    screen->setCurrentLocation(berlin_);
    EXPECT_EQ(screen->rebuilds(), 1);
    auto again = ForecastWorld::berlin();  // the same place, another object
    screen->setCurrentLocation(again);
    EXPECT_EQ(screen->rebuilds(), 2);
    auto station = ForecastWorld::berlin();
    // A location that carries a device id is not accepted. The screen then holds no place at all
    // instead of keeping the one before, and nothing is rebuilt.
    station->setDeviceId(std::string("70:ee:50:00:00:01"));
    screen->setCurrentLocation(station);
    EXPECT_FALSE(screen->currentLocation());
    EXPECT_EQ(screen->rebuilds(), 2);
    // Called directly to refresh the title, which is taken from the current place on appearance
    // and is empty without one.
    screen->viewWillAppear(false);
    EXPECT_EQ(screen->navigationItem().title(), "");
    // The chart of the place before stays; rebuilding without a place does nothing.
    const auto days = screen->dayData().size();
    screen->createChart();
    EXPECT_EQ(screen->rebuilds(), 2);
    EXPECT_EQ(screen->dayData().size(), days);
    auto noUid = ForecastWorld::berlin();
    // A place without a uid cannot bring up a chart either, so this hand-over leaves the count
    // alone.
    noUid->setUid(std::nullopt);
    screen->setCurrentLocation(noUid);
    EXPECT_EQ(screen->rebuilds(), 2);
    // New data alone rebuilds nothing.
    ASSERT_TRUE(world_.download(again));
    EXPECT_EQ(screen->rebuilds(), 2);
}

TEST_F(ChartScreenTest, RowsStackInTheStoredOrderWithTheirStrips) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = makeScreen();
    screen->setCurrentLocation(berlin_);
    Phone phone(screen);
    ASSERT_GE(screen->dayData().size(), 8u);
    EXPECT_EQ(screen->chartOrderArray(), ChartOrder::defaultOrder(false));
    const auto& tops = screen->rowTops();
    // Each entry pairs a row's identifier with its top edge in the scroll content, listed from top
    // to bottom.
    ASSERT_EQ(tops.size(), 7u);
    EXPECT_EQ(tops[0].first, ChartOrder::kSymbol);
    // The first row starts right under the 44-point day header.
    EXPECT_EQ(tops[0].second, 44);
    const double h = screen->chartHeight();
    // Temperature follows the symbols; precipitation the temperature's 28 + h + 44.
    EXPECT_EQ(tops[2].second - tops[1].second, 28 + h + 44);
    // The strips: 41 + 41 for the temperatures, 48 + 34 for amount and probability.
    const auto& tn = screen->labels("tn");
    const auto& tx = screen->labels("tx");
    ASSERT_EQ(tn.size(), screen->dayData().size());
    // The first day's column begins one point after the 26 on the left, hence 27. Minimum and
    // maximum share the 82 points as 41 each.
    EXPECT_EQ(tn[0]->frame(), (pf::Rect{27, tops[1].second + 28 + h, 41, 44}));
    // Day 1 lies 83 points further right, and the maximum sits one point plus the minimum's 41
    // into the column: 26 + 83 + 42 = 151.
    EXPECT_EQ(tx[1]->frame(), (pf::Rect{26 + 83 + 42, tops[1].second + 28 + h, 41, 44}));
    EXPECT_EQ(screen->labels("rrr")[0]->frame().width, 48);
    EXPECT_EQ(screen->labels("prrr")[0]->frame().width, 34);
    EXPECT_NE(tx[0]->text(), "");
    // One wind arrow per day, its direction from the day.
    ASSERT_EQ(screen->windViews().size(), screen->dayData().size());
    EXPECT_TRUE(std::dynamic_pointer_cast<app::OVWindArrow>(screen->windViews()[0]));
    // Charts outside the visible part render in the background.
    EXPECT_FALSE(screen->chart(app::HorizontalChartViewController::kTemperature)->backgroundRenderEnabled());
    EXPECT_TRUE(screen->chart(app::HorizontalChartViewController::kHumidity)->backgroundRenderEnabled());
    write(phone, "charts-phone");

    // A user's order with an unknown and a repeated row draws the known ones once.
    pf::Array order;
    for (const char* id : {ChartOrder::kHumidity, "chartPositionMoon", ChartOrder::kSymbol, ChartOrder::kHumidity,
                           ChartOrder::kTemperature, ChartOrder::kWind, ChartOrder::kSun, ChartOrder::kPrecipitation})
        order.emplace_back(std::string(id));
    pf::UserDefaults::standardUserDefaults().setObject(pf::Value(order), ChartOrder::kStandardKey);
    // The order is read from the defaults at each build, so the new one shows without a new
    // screen.
    screen->createChart();
    // Eight stored entries, less the unknown one and the second humidity, leave six rows. A
    // repeated row keeps its first position.
    ASSERT_EQ(screen->rowTops().size(), 6u);
    EXPECT_EQ(screen->rowTops()[0].first, ChartOrder::kHumidity);
    // Humidity has no strip of day values: below the 44-point header come its 28-point band, the
    // chart and 4 points of space before the next row.
    EXPECT_EQ(screen->rowTops()[1].second, 44 + 28 + screen->chartHeight() + 4);
}

// Day 0 without weather text and without a night amount; day 1 as generated.
TEST_F(ChartScreenTest, MissingValuesKeepTheirDaysAndTheColumnsLieAboveTheDayValues) {
    std::string feed = feedOf(berlin_);
    const std::size_t day = feed.find("<day ");
    ASSERT_NE(day, std::string::npos);
    // The first day element is cut out up to its closing bracket and edited as a copy, so the
    // removals below cannot reach the attributes of a later day.
    const std::size_t end = feed.find('>', day);
    std::string line = feed.substr(day, end - day);
    // The leading blank in each key makes it match a whole attribute name; without it the short
    // first key would also match the end of the third.
    for (const char* key : {" n=\"", " ww=\"", " rrr_n=\""}) {
        const std::size_t at = line.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        // Each key already includes the opening quote, so the search from its end finds the
        // closing one, and the + 1 removes that as well. For the text ' n="2"' that is six
        // characters, blank included.
        line.erase(at, line.find('"', at + std::string(key).size()) + 1 - at);
    }
    // The range replaced still has the length before the edit, since end was measured in the feed;
    // the shorter line closes the gap.
    feed.replace(day, end - day, line);
    ASSERT_TRUE(world_.import(feed, berlin_));
    // The standard look draws a stored wind overview too.
    pf::Array order;
    for (const auto& id : ChartOrder::defaultOrder(false)) order.emplace_back(id);
    order.emplace_back(std::string(ChartOrder::kWindOverview));
    pf::UserDefaults::standardUserDefaults().setObject(pf::Value(order), ChartOrder::kStandardKey);
    auto screen = makeScreen();
    screen->setCurrentLocation(berlin_);
    Phone phone(screen);
    ASSERT_GE(screen->dayData().size(), 2u);
    EXPECT_EQ(screen->rowTops().back().first, ChartOrder::kWindOverview);
    EXPECT_EQ(screen->windDayItemContainers().size(), screen->dayData().size());

    // A missing night amount turns the day's total into a dash instead of a sum of what is left,
    // and the next day is unaffected.
    EXPECT_EQ(screen->labels("rrr")[0]->text(), "-");
    EXPECT_NE(screen->labels("rrr")[1]->text(), "-");
    // Day 1's text sits in day 1's label and column; day 0's label stays out.
    const auto& texts = screen->labels("weather");
    ASSERT_GE(texts.size(), 2u);
    // The label without text is still created and kept in the list, only not added to a view. The
    // list index therefore stays equal to the day number, and day 1's text cannot slip into day
    // 0's column.
    EXPECT_EQ(texts[0]->superview(), nullptr);
    ASSERT_NE(texts[1]->superview(), nullptr);
    // Day 1 starts 83 points after the day offset, and the text is set in by 4 points after
    // rounding.
    EXPECT_EQ(texts[1]->frame().x, std::round(screen->xDayOffset() + 83) + 4);

    // Scrolled sideways, the left columns cover the day values that pass under them.
    const auto& subviews = screen->chartScrollView()->subviews();
    // The position among the scroll view's direct subviews is the drawing order, where a higher
    // index lies in front. A view that is not a direct subview gives -1.
    const auto indexOf = [&](const pf::ui::View* view) {
        for (std::size_t i = 0; i < subviews.size(); ++i)
            if (subviews[i].get() == view) return static_cast<long>(i);
        return -1L;
    };
    const long value = indexOf(screen->labels("tn")[0].get());
    ASSERT_GE(value, 0);
    const double top = screen->labels("tn")[0]->frame().y;
    // Makes sure that at least one column was compared; if none reached the labels' height, the
    // loop alone would pass without checking anything.
    bool covered = false;
    for (const auto* column : screen->yAxisViews()) {
        const pf::Rect frame = column->frame();
        // Only the column beside the temperature values matters. A column counts if the labels'
        // top lies inside it, its own top edge included and its bottom edge not.
        if (frame.y > top || frame.y + frame.height <= top) continue;
        covered = true;
        EXPECT_GT(indexOf(column), value);
    }
    EXPECT_TRUE(covered);
    double temperatureTop = -1;
    for (const auto& [id, y] : screen->rowTops())
        if (id == ChartOrder::kTemperature) temperatureTop = y;
    // The title band is matched by its top edge, which equals the row's. It too has to lie in
    // front of the day values.
    for (const auto* band : screen->nonHorizontalScrollingViews())
        if (band->frame().y == temperatureTop) { EXPECT_GT(indexOf(band), value); }
    pf::UserDefaults::standardUserDefaults().removeObjectForKey(ChartOrder::kStandardKey);
}

TEST_F(ChartScreenTest, WindThemeShowsFourArrowStripsAndTheOverviewNeverMixingLooks) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = makeScreen();
    screen->setCurrentLocation(berlin_);
    // Set before the screen appears, so the first build is already in the wind look and no second
    // one is needed.
    screen->setIsWindThemeMode(true);
    Phone phone(screen);
    EXPECT_EQ(screen->chartOrderArray(), ChartOrder::defaultOrder(true));
    // The height check that follows measures from this row to the next, so wind has to be the
    // second one.
    ASSERT_EQ(screen->rowTops()[1].first, ChartOrder::kWind);
    // The wind row is a quarter column high below its chart: 20 points for 82-point columns.
    EXPECT_EQ(screen->rowTops()[2].second - screen->rowTops()[1].second, 28 + screen->chartHeight() + 20);
    ASSERT_FALSE(screen->windViews().empty());
    const auto& strip = screen->windViews()[0];
    // In this look the day's strip is a plain container and not an arrow itself; the failed cast
    // is what tells the two looks apart here and at the end of the test.
    EXPECT_FALSE(std::dynamic_pointer_cast<app::OVWindArrow>(strip));
    ASSERT_EQ(strip->subviews().size(), 4u);
    // A quarter of an 82-point column is 20 whole points, so the second of the four arrows starts
    // at 20 and is 20 by 20.
    EXPECT_EQ(strip->subviews()[1]->frame(), (pf::Rect{20, 0, 20, 20}));
    EXPECT_EQ(screen->windDayItemContainers().size(), screen->dayData().size());
    EXPECT_TRUE(screen->chart(app::HorizontalChartViewController::kWind)->isWindThemeEnabled());
    write(phone, "charts-wind-theme");

    screen->setIsWindThemeMode(false);
    // The look is applied by a build, so the views are read only after this call.
    screen->createChart();
    EXPECT_TRUE(std::dynamic_pointer_cast<app::OVWindArrow>(screen->windViews()[0]));
    EXPECT_FALSE(screen->chart(app::HorizontalChartViewController::kWind)->isWindThemeEnabled());
}

TEST_F(ChartScreenTest, ScrollingKeepsTheBandsInsideAndTheHeaderOnTop) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = makeScreen();
    screen->setCurrentLocation(berlin_);
    Phone phone(screen);
    auto& scroll = *screen->chartScrollView();
    const double width = scroll.contentSize().width;
    // Deliberately further right than a user could rest: the visible part would end beyond the
    // content. The bands have to stop at the content's right edge, while the axis columns follow
    // the offset all the way.
    scroll.setContentOffset({width - 100, 300});
    phone.settle();
    for (auto* band : screen->nonHorizontalScrollingViews()) EXPECT_LE(band->frame().x, width - band->frame().width);
    for (auto* axis : screen->yAxisViews()) EXPECT_EQ(axis->frame().x, width - 100);
    ASSERT_FALSE(screen->nonVerticalScrollingViews().empty());
    // The day header moves down by the vertical offset, so it stays at the top of the screen.
    EXPECT_EQ(screen->nonVerticalScrollingViews()[0]->frame().y, 300);
    scroll.setContentOffset({200, 200});
    phone.settle();
    write(phone, "charts-scrolled");
    // Pulled down past the top, the header stays at 0 with the content and does not follow to -50.
    scroll.setContentOffset({0, -50});
    phone.settle();
    EXPECT_EQ(screen->nonVerticalScrollingViews()[0]->frame().y, 0);
    // The content height less the visible height is the lowest resting offset, which brings the
    // last rows on screen.
    scroll.setContentOffset({0, scroll.contentSize().height - scroll.bounds().height});
    phone.settle();
    write(phone, "charts-bottom");
    // The charts that were below the screen at the rebuild were drawn on a worker, and landed.
    const auto* humidity = screen->chart(app::HorizontalChartViewController::kHumidity)->graphView().get();
    ASSERT_TRUE(humidity);
    EXPECT_TRUE(humidity->backgroundRenderEnabled());
    // Exactly one rendering: neither scrolling past the chart nor coming to rest on it may start
    // another while the finished picture is kept.
    EXPECT_EQ(humidity->renderingsStarted(), 1);
    EXPECT_TRUE(humidity->cachedImage());
}

TEST_F(ChartScreenTest, WarningBadgesShowEachDaysHighestLevel) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = makeScreen();
    screen->setCurrentLocation(berlin_);
    Phone phone(screen);
    ASSERT_GE(screen->symbolContainers().size(), 3u);
    EXPECT_FALSE(screen->symbolContainers()[1]->alertView()->image());
    // Tomorrow in Berlin: 11 March, 00:00 to 24:00 local time.
    const double tomorrow = 1773183600;
    // All three warnings fall on day 1: levels 1 and 3 from 01:00 to 02:00 and level 2 from 02:00
    // to 02:30 local time. The highest is neither first nor last in the list, so a badge that took
    // either end would be wrong.
    pf::Array alerts{ForecastWorld::warning(tomorrow + 3600, tomorrow + 7200, 1),
                     ForecastWorld::warning(tomorrow + 3600, tomorrow + 7200, 3),
                     ForecastWorld::warning(tomorrow + 7200, tomorrow + 9000, 2)};
    const int before = screen->rebuilds();
    screen->setAlerts(alerts);
    // The badges are set on the symbol views already there; warnings do not cost a new layout.
    EXPECT_EQ(screen->rebuilds(), before);
    const auto badge = screen->symbolContainers()[1]->alertView()->image();
    EXPECT_EQ(badge, app::ForecastImages::named("ic_warn-lev3"));
    EXPECT_FALSE(screen->symbolContainers()[0]->alertView()->image());
    EXPECT_FALSE(screen->symbolContainers()[2]->alertView()->image());
    write(phone, "charts-warnings");
    // The same warnings in a new list are no change; other warnings re-badge.
    pf::Array same = alerts;
    screen->setAlerts(same);
    // An empty list is a change as well and takes the badge away.
    screen->setAlerts({});
    EXPECT_FALSE(screen->symbolContainers()[1]->alertView()->image());
}

TEST_F(ChartScreenTest, GalleryOfLooksAndEdges) {
    ASSERT_TRUE(world_.download(berlin_));
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    {
        auto screen = makeScreen();
        screen->setCurrentLocation(berlin_);
        Phone phone(screen);
        screen->showHelp();
        phone.settle();
        write(phone, "charts-legends");
    }
    {
        // The units are shared defaults, so they are set before this screen is made and put back
        // at the end of the block, before the tablet and the empty chart are drawn.
        defaults.setInteger(1, vbase::kKeyTemperature);
        defaults.setInteger(4, vbase::kKeyWind);
        defaults.setInteger(1, vbase::kKeyPrecipiration);
        defaults.setInteger(1, vbase::kKeyPressure);
        auto screen = makeScreen();
        screen->setCurrentLocation(berlin_);
        Phone phone(screen);
        write(phone, "charts-imperial");
        for (const char* key : {vbase::kKeyTemperature, vbase::kKeyPrecipiration, vbase::kKeyPressure}) defaults.setInteger(0, key);
        defaults.setInteger(2, vbase::kKeyWind);
    }
    {
        auto screen = makeScreen(true);
        screen->setCurrentLocation(berlin_);
        Phone phone(screen, true);
        // The pull header is checked on the tablet, where the pull to refresh tests below use it.
        EXPECT_TRUE(screen->refreshHeaderView());
        write(phone, "charts-tablet");
    }
    {
        // A place without forecast: bare columns, no days.
        auto empty = ForecastWorld::placeAt(2950159, "Nowhere", 52.5, 13.4, "Europe/Berlin");
        auto screen = makeScreen();
        screen->setCurrentLocation(empty);
        Phone phone(screen);
        EXPECT_TRUE(screen->dayData().empty());
        // Without days there is no content of its own to measure, yet the scroll view is still at
        // least as wide as the phone.
        EXPECT_GE(screen->chartScrollView()->contentSize().width, 375);
        write(phone, "charts-empty");
    }
}

// Three days need 26 + 3 * 83 = 275 points. The columns are not widened to fill the remaining 100;
// the content width is raised to 375 instead.
TEST_F(ChartScreenTest, FewDaysDrawOnlyTheirColumnsAtTheBaseWidth) {
    ASSERT_TRUE(importDays(berlin_, 3));
    auto screen = makeScreen();
    screen->setCurrentLocation(berlin_);
    Phone phone(screen);
    EXPECT_EQ(screen->dayData().size(), 3u);
    EXPECT_EQ(screen->columnWidth(), 82u);
    EXPECT_EQ(screen->chartScrollView()->contentSize().width, 375);
    write(phone, "charts-few-days");
}

TEST(ChartScreenPolarTest, PolarNightShowsNoSunTimesButKeepsSunshineAndUV) {
    // This test does not use the fixture, because it needs a world whose clock stands in December.
    // It therefore registers the scenes and sets the units itself.
    ForecastWorld world(1797336000);  // 15 December 2026, 12:00 UTC
    app::ChartStoryboard::registerScenes();
    for (const char* key : {vbase::kKeyTemperature, vbase::kKeyPrecipiration, vbase::kKeyPressure})
        pf::UserDefaults::standardUserDefaults().setInteger(0, key);
    // At 78 degrees north the sun stays below the horizon all day in mid-December, so there is
    // neither a rise nor a set to show.
    auto polar = ForecastWorld::placeAt(2729907, "Longyearbyen", 78.22, 15.65, "Arctic/Longyearbyen");
    ASSERT_TRUE(world.download(polar));
    auto screen = pf::ui::Storyboard::named(app::ChartStoryboard::kName)
                      ->instantiate<OVChartViewController>(OVChartViewController::kStoryboardIdentifier);
    screen->setCurrentLocation(polar);
    Phone phone(screen);
    ASSERT_FALSE(screen->labels("sunrise").empty());
    EXPECT_EQ(screen->labels("sunrise")[0]->text(), "-");
    EXPECT_EQ(screen->labels("sunset")[0]->text(), "-");
    // The UV and sunshine labels do not depend on the sun times and must keep a text when those
    // are missing.
    EXPECT_NE(screen->labels("uv")[0]->text(), "");
    EXPECT_NE(screen->labels("sun")[0]->text(), "");
    pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    EXPECT_FALSE(gallery.write(phone.window(), "charts-polar"));
}

namespace {

// Collects the tablet's day headers in day order from the view that stays on top while scrolling
// vertically. Views whose first subview is not a day button are skipped, and a screen without a
// chart gives an empty list. The pointers are borrowed from the view tree and last only as long as
// those views.
std::vector<app::DayButton*> dayButtons(OVChartViewController& screen) {
    std::vector<app::DayButton*> buttons;
    if (screen.nonVerticalScrollingViews().empty()) return buttons;
    for (const auto& day : screen.nonVerticalScrollingViews()[0]->subviews()) {
        if (day->subviews().empty()) continue;
        if (auto* button = dynamic_cast<app::DayButton*>(day->subviews()[0].get())) buttons.push_back(button);
    }
    return buttons;
}

// Tells which day's hours are presented, or -1. The hours sit inside a navigation controller, so
// the last controller on its stack is asked. Nothing presented, an alert or another screen all end
// in -1, because a failed cast gives null.
int shownDay(OVChartViewController& screen) {
    auto* navigation = dynamic_cast<pf::ui::NavigationController*>(screen.presentedViewController());
    if (!navigation || navigation->viewControllers().empty()) return -1;
    auto* hours = dynamic_cast<app::HourViewController*>(navigation->viewControllers().back().get());
    return hours ? hours->day() : -1;
}

}  // namespace

TEST_F(ChartScreenTest, TabletDayHeadersOpenAndCloseTheHoursAndADragClosesThem) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = makeScreen(true);
    screen->setCurrentLocation(berlin_);
    Phone phone(screen, true);
    const auto buttons = dayButtons(*screen);
    ASSERT_GE(buttons.size(), 3u);
    // The button's position in the list equals its day number, which lets the steps below pick
    // days by index.
    EXPECT_EQ(buttons[2]->dayNumber(), 2);
    // Calls the button's handler directly, so the test depends on the open and close logic and not
    // on where a tap lands.
    screen->daySelected(*buttons[1]);
    phone.settle();
    EXPECT_EQ(shownDay(*screen), 1);
    write(phone, "charts-tablet-hours");
    // The same day again only closes; another day opens its own.
    screen->daySelected(*buttons[1]);
    phone.settle();
    EXPECT_EQ(shownDay(*screen), -1);
    EXPECT_FALSE(screen->presentedViewController());
    // Starts with nothing presented, since the second selection of day 1 only closed its hours.
    screen->daySelected(*buttons[2]);
    phone.settle();
    EXPECT_EQ(shownDay(*screen), 2);
    screen->scrollViewWillBeginDragging(*screen->chartScrollView());
    phone.settle();
    EXPECT_FALSE(screen->presentedViewController());
    // The event carries the day as a signed offset from today, so the third button logs +2, and
    // just once.
    EXPECT_EQ(ForecastWorld::events("Open day details", "+2"), 1);
}

TEST_F(ChartScreenTest, TabletPullStartsAfterAShortHoldAndReportsItsOutcome) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = makeScreen(true);
    screen->setCurrentLocation(berlin_);
    Phone phone(screen, true);
    auto& header = *screen->refreshHeaderView();
    auto& scroll = *screen->chartScrollView();
    struct Hold {
        double seconds;
        bool starts;
    };
    // The two holds lie on either side of the limit: 0.2 seconds is too short for a pull to count,
    // 0.4 is enough.
    for (const Hold hold : {Hold{0.2, false}, Hold{0.4, true}}) {
        screen->scrollViewWillBeginDragging(scroll);
        // The world's clock is moved on instead of waiting, which keeps the hold exact and the
        // test fast.
        world_.env.clock().advance(hold.seconds);
        EXPECT_EQ(screen->refreshHeaderShouldStartUpdating(header), hold.starts);
        // The drag's start is used once.
        EXPECT_EQ(screen->refreshHeaderShouldStartUpdating(header), false);
    }
    // Two optionals are nested here, the outer for the answer and the inner for the date; value_or
    // flattens them, so the check passes only if both are filled.
    EXPECT_TRUE(screen->refreshHeaderDataSourceLastUpdated(header).value_or(std::nullopt).has_value());

    // A failing pull ends the loading state and says so; its answer waits until the test has
    // seen it loading.
    world_.failing = true;
    testsupport::Gate answer;
    // Without the gate the failure could arrive before the loading state is read, and the checks
    // that follow would depend on timing.
    world_.holdAnswersUntil(answer);
    world_.env.clock().advance(120);
    screen->refreshHeaderDidTriggerRefresh(header);
    EXPECT_TRUE(screen->refreshHeaderDataSourceIsLoading(header));
    EXPECT_EQ(ForecastWorld::events("Pull to refresh", ""), 1);
    header.refreshScrollViewDataSourceDidStartLoading(scroll);
    write(phone, "charts-tablet-refreshing");
    answer.open();
    // The failure is reported through the main run loop, so the loop has to run until the alert is
    // up. The gate is opened first, as the answer could not arrive otherwise.
    pf::RunLoop::main().runUntil([&] { return screen->presentedViewController() != nullptr; });
    auto* alert = dynamic_cast<pf::ui::AlertController*>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "No Connection Available");
    // Clears the presented alert, so the successful pull starts from a bare screen.
    screen->dismissViewController(false);
    phone.settle();

    // A successful one rebuilds with the new data.
    world_.failing = false;
    world_.env.clock().advance(120);
    const int before = screen->rebuilds();
    screen->refreshHeaderDidTriggerRefresh(header);
    EXPECT_EQ(ForecastWorld::events("Pull to refresh", ""), 2);
    pf::RunLoop::main().runUntil([&] { return screen->rebuilds() > before; });
    // The loop stops at the first rebuild; this check makes sure that the one pull did not cause
    // two.
    EXPECT_EQ(screen->rebuilds(), before + 1);
    EXPECT_FALSE(screen->refreshHeaderDataSourceIsLoading(header));
}

TEST_F(ChartScreenTest, EventsGoOnlyWhileAnalyticsIsOn) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = makeScreen();
    screen->setCurrentLocation(berlin_);
    Phone phone(screen);
    EXPECT_EQ(ForecastWorld::events("Open charts", ""), 1);
    screen->showHelp();
    EXPECT_EQ(ForecastWorld::events("Show legend", ""), 1);
    // The key switches analytics off, so true means that no events go out.
    pf::UserDefaults::standardUserDefaults().setBool(true, app::AnalyticsGate::kAnalyticsDisabledKey);
    screen->showHelp();
    // Still the one event from before the switch, although the help was called again.
    EXPECT_EQ(ForecastWorld::events("Show legend", ""), 1);
    // The legends toggled both times all the same.
    EXPECT_TRUE(screen->chart(app::HorizontalChartViewController::kTemperature)->legendView()->isHidden());
    pf::UserDefaults::standardUserDefaults().removeObjectForKey(app::AnalyticsGate::kAnalyticsDisabledKey);
}

TEST_F(ChartScreenTest, AMissingDirectionShowsNoArrowAndSunTimesAreThoseOfThePlacesOwnDay) {
    // A Berlin device showing New York and Tokyo: each place's sunrise of its own local date.
    pf::Environment::current().setDefaultTimeZoneName("Europe/Berlin");
    struct Case {
        std::shared_ptr<vbase::LocationResult> place;
        const char* zone;
    };
    const std::vector<Case> cases{
        {ForecastWorld::placeAt(5128581, "New York", 40.71, -74.01, "America/New_York"), "America/New_York"},
        {ForecastWorld::placeAt(1850147, "Tokyo", 35.69, 139.69, "Asia/Tokyo"), "Asia/Tokyo"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.zone);
        ASSERT_TRUE(world_.download(test.place));
        auto screen = makeScreen();
        screen->setCurrentLocation(test.place);
        Phone phone(screen);
        ASSERT_FALSE(screen->dayData().empty());
        const auto zone = *pf::TimeZone::named(test.zone);
        const pf::Date date = *screen->dayData()[0]->date();
        // The day's date marks its calendar day in UTC; taking off the zone's offset gives the
        // instant at which that day begins locally. For a date at 00:00 UTC, Tokyo, nine hours
        // ahead, starts at 15:00 UTC the day before.
        const pf::Date localMidnight = date.dateByAddingTimeInterval(-zone.secondsFromGMT(date));
        vbase::SunCalculations sun;
        // The longitude goes in before the latitude, the reverse of the order in placeAt above.
        const auto rise = sun.sunTimesforDate(localMidnight, test.place->longitude()->doubleValue(),
                                              test.place->latitude()->doubleValue(), 0, 0, zone);
        ASSERT_TRUE(rise);
        // The sunrise falls on the place's own calendar date.
        pf::Calendar local(zone);
        EXPECT_EQ(local.components(*rise).day, pf::Calendar(pf::TimeZone::utc()).components(date).day);
        pf::DateFormatter format;
        format.setStyles(pf::DateFormatter::Style::None, pf::DateFormatter::Style::Short);
        // Without the zone the formatter would print the time of the Berlin device, and the
        // expected text would be wrong.
        format.setTimeZone(zone);
        EXPECT_EQ(screen->labels("sunrise")[0]->text(), format.stringFromDate(*rise));

        // A day without a direction: its arrow shows none.
        screen->dayData()[0]->setDd(vbase::Number(-9999));
        screen->createChart();
        auto arrow = std::dynamic_pointer_cast<app::OVWindArrow>(screen->windViews()[0]);
        ASSERT_TRUE(arrow);
        // The arrow view is still created, so there remains one per day, but it carries no
        // direction instead of pointing somewhere by the number.
        EXPECT_FALSE(arrow->direction());
    }
}
