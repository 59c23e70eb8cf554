/*
 * Checks what the chart screen draws for real downloaded days: the UV and rain texts, the tablet's
 * measures and the wind arrows. A test downloads a place, makes the screen, sets the location and
 * shows it in a phone or tablet window, then compares its labels and frames with values worked out
 * here. Two tests also change the day or hour records the screen draws from; such a change shows
 * only after createChart() has run again.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/wind/charts/screen/OVChartViewController.h"
#include "Veltrano/wind/charts/sort/ChartOrder.h"
#include "Veltrano/wind/charts/views/SymbolContainerView.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/scroll/ScrollView.h"
#include "tests/Veltrano/wind/charts/ChartScreenWorld.h"

using app::ChartOrder;
using app::OVChartViewController;
using forecasttest::ForecastWorld;
using forecasttest::Phone;

namespace {

class ChartRowsTest : public chartstest::ChartScreenFixture {
protected:
    // Gives -1 for a row that is not shown, a value no row begins at.
    static double rowTop(const OVChartViewController& screen, const char* row) {
        for (const auto& [id, y] : screen.rowTops())
            if (id == row) return y;
        return -1;
    }
    // The left column of the row that begins at `top`.
    static pf::ui::View* columnAt(const OVChartViewController& screen, double top) {
        // Compares positions exactly, so pass a top taken from rowTop() and not one worked out
        // separately.
        for (auto* column : screen.yAxisViews())
            if (column->frame().y == top) return column;
        return nullptr;
    }
};

}  // namespace

// The index shows only from 1 up: 0.9 gives a dash even with a class of 3. A class that differs
// from the index forms a range, lower value first, as in "3-5"; a class of 0 is ignored. Rain is
// the sum of day and night, 1.2 + 0.3 = 1.5, and is a dash as soon as one of the two is missing.
TEST_F(ChartRowsTest, UVAndTheDaysRainSumAsTheStripsShowThem) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = makeScreen();
    screen->setCurrentLocation(berlin_);
    Phone phone(screen);
    struct Case {
        const char* what;
        double uvi, uvic;
        std::string uv;
        double rrr, rrrNight;
        std::string amount;
    };
    // Uses the application's own formatter, so the cases state amounts and not texts; the last
    // check of the test pins one of its results.
    const auto mm = [](double amount) { return vbase::MeteoMapping::formattedPrecipitationString(vbase::Number(amount), 0); };
    const std::vector<Case> cases{
        {"no UV, a dry day", 0, 0, "-", 0, 0, mm(0)},
        {"UV below one", 0.9, 3, "-", 1.2, 0.3, mm(1.5)},
        {"class as the index", 5, 5, "5", 0, 2.5, mm(2.5)},
        {"a class below the index", 5, 3, "3-5", 4, 0, mm(4)},
        {"no class", 5, 0, "5", 1.2, -9999, "-"},
        {"missing", -9999, -9999, "-", -9999, 0.4, "-"},
    };
    const auto& days = screen->dayData();
    // One case is written into one day, so there must be at least as many days as cases.
    ASSERT_GE(days.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Overwrites the records the screen itself holds, so the labels made earlier are out of
        // date until the chart is created again.
        days[i]->setUvi(vbase::Number(cases[i].uvi)), days[i]->setUvic(vbase::Number(cases[i].uvic));
        days[i]->setRrr(vbase::Number(cases[i].rrr)), days[i]->setRrr_n(vbase::Number(cases[i].rrrNight));
    }
    screen->createChart();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(screen->labels("uv")[i]->text(), cases[i].uv);
        EXPECT_EQ(screen->labels("rrr")[i]->text(), cases[i].amount);
    }
    EXPECT_EQ(mm(1.5), "1.5mm");
}

TEST_F(ChartRowsTest, ATabletLaysTheRowsOutWithItsOwnNumbers) {
    ASSERT_TRUE(world_.download(berlin_));
    auto screen = makeScreen(true);
    screen->setCurrentLocation(berlin_);
    screen->setIsWindThemeMode(true);
    Phone phone(screen, true);
    const auto days = screen->dayData().size();
    ASSERT_GE(days, 8u);
    // Many days on a 768-point tablet: the base width of 99, never narrower.
    EXPECT_EQ(screen->columnWidth(), 99u);
    EXPECT_EQ(screen->chartHeight(), 128);
    EXPECT_EQ(screen->xDayOffset(), 69);
    // A day takes 100 points, its column of 99 and one for the hairline, after the left column of
    // 69. Ten days would give 1069.
    EXPECT_EQ(screen->chartScrollView()->contentSize().width, 69 + static_cast<double>(days) * 100);
    // Symbols the smaller of 128 + 8 + 4 and 99 - 4; the badge in the tablet's corner.
    const auto& symbol = *screen->symbolContainers()[1];
    // The smaller of 140 and 95. Centred in the second day, it begins at 69 + 100 + 2 + 2 = 173.
    EXPECT_EQ(symbol.frame().width, 95);
    EXPECT_EQ(symbol.frame().x, std::round(69 + 100 + 2 + (99 - 95) / 2.0));
    // 95 - 27 = 68, so a badge 25 wide ends 2 points short of the right edge.
    EXPECT_EQ(symbol.alertView()->frame(), (pf::Rect{95 - 27, 5, 25, 25}));
    // The wind overview items are a column less 4 wide.
    ASSERT_EQ(screen->windDayItemContainers().size(), days);
    EXPECT_EQ(screen->windDayItemContainers()[0]->frame().width, 95);
    // No title bands: the rows' 8-point bands hold nothing; the temperature row is 8 + 128 + 44 high.
    EXPECT_TRUE(screen->nonHorizontalScrollingViews().empty());
    const double temperature = rowTop(*screen, ChartOrder::kTemperature);
    // The difference of two tops is the height of a row only while the two rows are neighbours, as
    // temperature and precipitation are in the default order.
    EXPECT_EQ(rowTop(*screen, ChartOrder::kPrecipitation) - temperature, 8 + 128 + 44);
    // The wind row counts a quarter column below its chart, its left column 44 as in the other look.
    const double wind = rowTop(*screen, ChartOrder::kWind);
    // A quarter of 99 counts as 24, so the row is 160 high, while its left column is 180 and
    // reaches 20 points past it.
    EXPECT_EQ(rowTop(*screen, ChartOrder::kSymbol) - wind, 8 + 128 + 24);
    auto* windColumn = columnAt(*screen, wind);
    ASSERT_TRUE(windColumn);
    EXPECT_EQ(windColumn->frame().size(), (pf::Size{69, 8 + 128 + 44}));
    // The left column: the row's icon over its unit, and the axis values beside the plot.
    auto* column = columnAt(*screen, temperature);
    ASSERT_TRUE(column);
    ASSERT_GE(column->subviews().size(), 3u);
    EXPECT_TRUE(dynamic_cast<pf::ui::ImageView*>(column->subviews()[0].get()));
    auto* unit = dynamic_cast<pf::ui::Label*>(column->subviews()[1].get());
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->text(), vbase::MeteoMapping::tempUnitForUnit(0));
    EXPECT_EQ(unit->frame().width, 43);
    // The axis values begin where the unit's 43 points end, and 8 points down, level with the plot
    // under the empty band.
    EXPECT_EQ(column->subviews().back()->frame().origin(), (pf::Point{43, 8}));
    // The day hairlines at the back of the scroll view, one per day.
    const auto& subviews = screen->chartScrollView()->subviews();
    // The hairlines are counted from index days - 1 down to 0, so the list has to hold at least
    // that many views.
    ASSERT_GT(subviews.size(), days);
    for (std::size_t i = 0; i < days; ++i) {
        // The lines stand in reverse at the start of the list: of eight days, the first is subview
        // 7 and the last is subview 0.
        const pf::Rect line = subviews[days - 1 - i]->frame();
        EXPECT_EQ(line.x, 69 + static_cast<double>(i) * 100);
        EXPECT_EQ(line.height, screen->chartScrollView()->contentSize().height - 44);
    }
}

TEST_F(ChartRowsTest, TheFourArrowsOfADayStandForItsOwnHoursAtThePlace) {
    // A Berlin device showing Tokyo: the arrows of 0, 6, 12 and 18 o'clock in Tokyo.
    pf::Environment::current().setDefaultTimeZoneName("Europe/Berlin");
    auto tokyo = ForecastWorld::placeAt(1850147, "Tokyo", 35.69, 139.69, "Asia/Tokyo");
    ASSERT_TRUE(world_.download(tokyo));
    auto screen = makeScreen();
    screen->setCurrentLocation(tokyo);
    screen->setIsWindThemeMode(true);
    Phone phone(screen);
    const auto zone = *pf::TimeZone::named("Asia/Tokyo");
    auto& weather = vbase::WeatherService::sharedManager();
    using Directions = std::array<std::optional<double>, 4>;
    // An absent value and the marker -9999 are both treated as no direction.
    const auto direction = [](const std::optional<vbase::Number>& dd) -> std::optional<double> {
        if (!dd || dd->doubleValue() <= -9999) return std::nullopt;
        return dd->doubleValue();
    };
    // The hours of one day from `start`, each direction at the first hour whose hour of the day is 6 k.
    const auto fromHours = [&](const vbase::WSDay& day, pf::Date start, pf::Calendar& calendar) {
        // Starts from the day's own values, night for 0 and 6 o'clock and day for 12 and 18, which
        // remain only where no hour of that time is found. A matching hour replaces them even if
        // its direction is missing.
        Directions shown{direction(day.dd_n()), direction(day.dd_n()), direction(day.dd()), direction(day.dd())};
        const auto hours = weather.weatherDataHoursForRange({start, start.dateByAddingTimeInterval(86400)}, tokyo);
        for (int k = 0; k < 4; ++k) {
            for (const auto& hour : hours) {
                // An hour that cannot be read becomes -1 and matches none of 0, 6, 12 and 18.
                if (calendar.components(*hour->date()).hour.value_or(-1) != 6 * k) continue;
                shown[static_cast<std::size_t>(k)] = direction(hour->dd());
                break;
            }
        }
        return shown;
    };
    pf::Calendar local(zone);
    pf::Calendar device(pf::TimeZone::defaultTimeZone());
    const auto& days = screen->dayData();
    ASSERT_GE(days.size(), 4u);
    bool differsFromTheDevicesDay = false;
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& day = *days[i];
        const pf::Date date = *day.date();
        // A day's date is midnight GMT. Taking off Tokyo's 32400 seconds gives 15:00 GMT of the
        // day before, which is midnight in Tokyo.
        const Directions expected = fromHours(day, date.dateByAddingTimeInterval(-zone.secondsFromGMT(date)), local);
        // Works out the arrows a second time as the Berlin device would see the day. If the two
        // never differed, the test could not tell which zone the screen used.
        differsFromTheDevicesDay = differsFromTheDevicesDay || expected != fromHours(day, date, device);
        const auto& strip = screen->windViews()[i];
        ASSERT_EQ(strip->subviews().size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) {
            auto* arrow = dynamic_cast<app::OVWindArrow*>(strip->subviews()[k].get());
            ASSERT_TRUE(arrow);
            EXPECT_EQ(arrow->direction(), expected[k]) << "arrow " << k;
        }
    }
    EXPECT_TRUE(differsFromTheDevicesDay) << "the device's day and hours would show other arrows";

    // A missing direction at one of those hours turns no arrow.
    const pf::Date date = *days[1]->date();
    const pf::Date midnight = date.dateByAddingTimeInterval(-zone.secondsFromGMT(date));
    for (const auto& hour : weather.weatherDataHoursForRange({midnight, midnight.dateByAddingTimeInterval(86400)}, tokyo)) {
        // Twelve o'clock belongs to the third arrow, index 2. The hour is there but has no
        // direction, so the day's own value must not stand in for it.
        if (local.components(*hour->date()).hour == 12) hour->setDd(vbase::Number(-9999));
    }
    // The arrows were made from the earlier values, so the chart is built again before the noon
    // arrow is looked up; the old views must not be used after this.
    screen->createChart();
    auto* noon = dynamic_cast<app::OVWindArrow*>(screen->windViews()[1]->subviews()[2].get());
    ASSERT_TRUE(noon);
    EXPECT_FALSE(noon->direction());
}
