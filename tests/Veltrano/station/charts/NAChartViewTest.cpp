/*
 * Checks the history charts from module records through to the drawn graph. The helpers build
 * records with evenly spaced rows, the fixture fixes the clock, and `setMeasures` turns the
 * records into a value range, axes and plots. Unit settings live in the user defaults, so a test
 * writes them before it makes the chart whose range depends on them. What was really painted, such
 * as plots, bars and the legend's frame, is read from the graph's last drawing, which needs a call
 * to `draw` first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/station/charts/NAChartView.h"
#include "Veltrano/station/history/HistoryMeasures.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/text/TextLayout.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/support/TestDates.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::NAChartView;

// 2024-03-20 09:00 UTC.
constexpr double kNow = 1710925200;
// Three hours in seconds, so eight rows make a day.
constexpr double kStep = 3 * 3600;

// A row is a timestamp plus its values. With no values it is still a valid row, which the gap test
// uses to break a line.
pf::Dictionary row(double seconds, const std::vector<std::pair<std::string, pf::Value>>& values) {
    pf::Dictionary made{{app::HistoryMeasures::kTimestampKey, pf::Value(seconds)}};
    for (const auto& [key, value] : values) made[key] = value;
    return made;
}

// A module record measuring `fields`, with `values` under `key` every three hours up to `now`.
pf::Value module(const std::string& name, std::vector<int> fields, const std::string& key, const std::vector<double>& values,
                 double now = kNow) {
    pf::Array rows;
    // The last row lies one step before `now`, not at it: three values give rows 9, 6 and 3 hours
    // earlier.
    double at = now - kStep * static_cast<double>(values.size());
    for (double value : values) {
        rows.emplace_back(row(at, {{key, pf::Value(value)}}));
        at += kStep;
    }
    pf::Array numbers;
    for (int field : fields) numbers.emplace_back(static_cast<std::int64_t>(field));
    return pf::Value(pf::Dictionary{{"deviceId", pf::Value(name)},
                                    {"name", pf::Value(name)},
                                    {"fields", pf::Value(std::move(numbers))},
                                    {"measures", pf::Value(std::move(rows))}});
}

// The chart counts its days back from the current time, so the clock is fixed to make the dates
// and labels repeatable.
class NAChartViewTest : public ::testing::Test {
protected:
    NAChartViewTest() { env.clock().set(pf::Date(kNow)); }
    // The settings are shared by the whole process, so a unit left behind would change the ranges
    // of later tests. This body runs before `env` is destroyed, so the keys go while the test
    // environment is still in place.
    ~NAChartViewTest() override {
        for (const char* key : {"temperature", "pressure", "precipitation", "wind"})
            pf::UserDefaults::standardUserDefaults().removeObjectForKey(key);
    }
    // The width of 1148 matters: the column and bar widths expected further down are worked out
    // from it.
    std::shared_ptr<NAChartView> chart(int type, const pf::Array& modules) {
        auto made = std::make_shared<NAChartView>(pf::Rect{0, 0, 1148, 228}, type);
        made->setMeasures(modules);
        return made;
    }
    static void setUnit(const char* key, int unit) { pf::UserDefaults::standardUserDefaults().setInteger(unit, key); }
    // Draws the chart on the station background; the graph keeps what it drew.
    void draw(const std::shared_ptr<NAChartView>& view, const std::string& name = "") {
        // The backing view takes the chart's own frame, so the drawing covers exactly the chart.
        auto back = std::make_shared<pf::ui::View>(view->frame());
        back->setBackgroundColor(app::Colors::background());
        back->addSubview(view);
        // Only named drawings are for people to look at; the others stay in the sandbox.
        const pf::ui::testing::Gallery gallery{name.empty() ? env.sandbox() : std::filesystem::path(VELTRANO_GALLERY)};
        // A result that tests false means that the drawing was written.
        EXPECT_FALSE(gallery.write(*back, name.empty() ? "chart" : name));
    }

    testsupport::TestEnvironment env;
};

TEST_F(NAChartViewTest, RoundsTheValueRangeByKindAndUnit) {
    struct Case {
        std::string name;
        int type;
        const char* unitKey;
        int unit;
        std::vector<double> values;
        double minY, maxY;
    };
    // Rain is stored in millimetres, so the inch cases multiply by 25.4 to land on a chosen number
    // of inches after conversion.
    const double inch = 25.4;
    // Temperature ranges lie around the middle of the values: 18.3 and 23.7 have their middle at
    // 21, which gives 16 to 26. Equal values still get a range ten wide, so the chart never has
    // zero height. Rain and wind start at 0 and round the top up. A value on a limit differs by
    // kind: one inch of rain moves on to 2, while wind of 5 stays at 5. Dry rain gets a top of 1
    // in both units.
    const std::vector<Case> cases = {
        {"warm day", NAChartView::kTemperature, nullptr, 0, {18.3, 23.7}, 16, 26},
        {"frost to mild", NAChartView::kTemperature, nullptr, 0, {-3.2, 14.9}, -4, 16},
        {"wide", NAChartView::kTemperature, nullptr, 0, {0, 47}, -6, 54},
        {"constant odd", NAChartView::kTemperature, nullptr, 0, {21, 21}, 16, 26},
        {"constant even", NAChartView::kTemperature, nullptr, 0, {20, 20}, 15, 25},
        {"pressure hPa", NAChartView::kPressure, "pressure", 0, {1003.2, 1021.8}, 1002, 1022},
        {"co2", NAChartView::kCO2, nullptr, 0, {400, 1000}, 360, 1100},
        {"rain mm", NAChartView::kRain, "precipitation", 0, {0, 0.3}, 0, 1},
        {"rain in", NAChartView::kRain, "precipitation", 1, {0, 0.3 * inch}, 0, 0.5},
        {"rain in 0.6", NAChartView::kRain, "precipitation", 1, {0, 0.6 * inch}, 0, 1},
        {"rain one inch", NAChartView::kRain, "precipitation", 1, {0, inch}, 0, 2},
        {"rain in, dry", NAChartView::kRain, "precipitation", 1, {0, 0}, 0, 1},
        {"rain mm, dry", NAChartView::kRain, "precipitation", 0, {0, 0}, 0, 1},
        {"rain 35", NAChartView::kRain, "precipitation", 0, {0, 35}, 0, 40},
        {"wind 20.5", NAChartView::kWind, "wind", 2, {3, 20.5}, 0, 30},
        {"wind 5", NAChartView::kWind, "wind", 2, {1, 5}, 0, 5},
        {"wind 12", NAChartView::kWind, "wind", 2, {1, 12}, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases without a key leave the setting alone; the temperature cases therefore run in the
        // default unit.
        if (c.unitKey) setUnit(c.unitKey, c.unit);
        // The field number and value key come from the chart class, so one loop can serve every
        // type in the table.
        auto view = chart(c.type, {module("m", {NAChartView::fieldNumber(c.type)}, NAChartView::valueKey(c.type), c.values)});
        ASSERT_TRUE(view->measures());
        EXPECT_NEAR(view->minY(), c.minY, 1e-9);
        EXPECT_NEAR(view->maxY(), c.maxY, 1e-9);
    }
    // Inches of mercury only widen the extremes by one per cent.
    setUnit("pressure", 1);
    auto inHg = chart(NAChartView::kPressure, {module("m", {2}, "e", {1003.2, 1021.8})});
    EXPECT_NEAR(inHg->minY(), inHg->convertValue(1003.2) * 0.99, 1e-9);
    EXPECT_NEAR(inHg->maxY(), inHg->convertValue(1021.8) * 1.01, 1e-9);
}

TEST_F(NAChartViewTest, EveryUnitSettingConvertsTheStationsValuesBeforeTheRange) {
    struct Case {
        std::string name;
        int type;
        const char* unitKey;
        int unit;
        std::vector<double> values;  // as the station reports them: °C, hPa, mm, km/h
        double converted;            // the largest value in the unit
        double minY, maxY;
    };
    // 40 km/h is about 21.6 knots. From there come about 11.2 m/s, which rounds up to a top of 20,
    // and about 24.9 mph, which rounds up to 30.
    const double knots = 40 / 1.852;
    const std::vector<Case> cases = {
        {"°C", NAChartView::kTemperature, "temperature", 0, {18.3, 23.7}, 23.7, 16, 26},
        {"°F", NAChartView::kTemperature, "temperature", 1, {18.3, 23.7}, 74.66, 60, 80},
        {"K", NAChartView::kTemperature, "temperature", 2, {18.3, 23.7}, 296.85, 289, 299},
        {"hPa", NAChartView::kPressure, "pressure", 0, {1003.2, 1021.8}, 1021.8, 1002, 1022},
        {"mmHg", NAChartView::kPressure, "pressure", 2, {1003.2, 1021.8}, 1021.8 * 0.75006168270417, 750, 770},
        {"mm", NAChartView::kRain, "precipitation", 0, {0, 10.16}, 10.16, 0, 20},
        {"in", NAChartView::kRain, "precipitation", 1, {0, 10.16}, 0.4, 0, 0.5},
        // The station reports km/h; every other unit goes through knots.
        {"Beaufort", NAChartView::kWind, "wind", 0, {3, 40}, 6, 0, 10},
        {"knots", NAChartView::kWind, "wind", 1, {3, 40}, knots, 0, 30},
        {"km/h", NAChartView::kWind, "wind", 2, {3, 40}, 40, 0, 40},
        {"m/s", NAChartView::kWind, "wind", 3, {3, 40}, knots * 0.52, 0, 20},
        {"mph", NAChartView::kWind, "wind", 4, {3, 40}, knots * 1.15077945, 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUnit(c.unitKey, c.unit);
        auto view = chart(c.type, {module("m", {NAChartView::fieldNumber(c.type)}, NAChartView::valueKey(c.type), c.values)});
        ASSERT_TRUE(view->measures());
        // `values.back()` is the largest value only because each case lists its values in rising
        // order.
        EXPECT_NEAR(view->convertValue(c.values.back()), c.converted, 1e-6);
        EXPECT_NEAR(view->minY(), c.minY, 1e-9);
        EXPECT_NEAR(view->maxY(), c.maxY, 1e-9);
        // The column has eleven rows, for ten equal steps, whatever the unit; rows without a label
        // count as empty texts.
        EXPECT_EQ(view->leftLabels()->rowTexts().size(), 11u);
    }
}

TEST_F(NAChartViewTest, TheValueColumnLabelsAsTheRangeAsks) {
    struct Case {
        std::string name;
        int type;
        std::vector<double> values;
        std::vector<std::string> rows;
        int rainUnit = 0;
    };
    // Rows run from the top of the range down. A range to 5 moves in steps of 0.5, so every second
    // row stays empty and only whole numbers show. A range to 30 moves in steps of 3 and labels
    // every row. The short rain ranges label just the top, the middle and 0.
    const std::vector<Case> cases = {
        {"rain to 1", NAChartView::kRain, {0, 0.3}, {"1.00", "", "", "", "", "0.50", "", "", "", "", "0.00"}},
        {"rain in inches to 0.5", NAChartView::kRain, {0, 0.3 * 25.4}, {"0.50", "", "", "", "", "0.25", "", "", "", "", "0.00"}, 1},
        {"wind to 5", NAChartView::kWind, {0, 5}, {"5", "", "4", "", "3", "", "2", "", "1", "", "0"}},
        {"wind to 30", NAChartView::kWind, {0, 20.5}, {"30", "27", "24", "21", "18", "15", "12", "9", "6", "3", "0"}},
        {"temperature", NAChartView::kTemperature, {18.3, 23.7}, {"26", "25", "24", "23", "22", "21", "20", "19", "18", "17", "16"}},
    };
    setUnit("wind", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for every case, since the inch setting of one case would otherwise carry over into
        // the next.
        setUnit("precipitation", c.rainUnit);
        auto view = chart(c.type, {module("m", {NAChartView::fieldNumber(c.type)}, NAChartView::valueKey(c.type), c.values)});
        EXPECT_EQ(view->leftLabels()->rowTexts(), c.rows);
        // A chart with data puts the column on edge 1; the empty chart at the end of this test has
        // it on edge 0.
        EXPECT_EQ(view->leftLabels()->edge(), 1);
        EXPECT_EQ(view->leftLabels()->offsetTop(), 7);
        EXPECT_EQ(view->leftLabels()->offsetBottom(), 20);
    }
    // Inches of mercury need two decimals: "30.39" and its neighbours shrink to fit the column.
    setUnit("pressure", 1);
    auto inHg = chart(NAChartView::kPressure, {module("m", {2}, "e", {1003.2, 1021.8})});
    // The size of a label depends on the column's width, so the width is fixed before the labels
    // are measured.
    inHg->leftLabels()->setFrame({0, 0, 28, 228});
    for (const std::string& text : inHg->leftLabels()->rowTexts()) {
        SCOPED_TRACE(text);
        ASSERT_EQ(text.size(), 5u);
        const pf::Size size = pf::TextLayout::boundingRect(inHg->leftLabels()->labelText(text), {0, 0}).size();
        // The two bounds work together: the text must fit within 26 of the 28 points, yet may not
        // shrink to 20 or less.
        EXPECT_LE(size.width, 26);
        EXPECT_GT(size.width, 20);
    }
    // A label that fits keeps the column's usual size.
    EXPECT_EQ(inHg->leftLabels()->labelText("26").runs().at(0).attributes.font->pointSize(), 9);
    // Before any data the column is 28 points wide and starts at the left edge.
    NAChartView empty(pf::Rect{0, 0, 600, 228}, NAChartView::kRain);
    EXPECT_EQ(empty.leftLabels()->frame(), (pf::Rect{0, 0, 28, 228}));
    EXPECT_EQ(empty.leftLabels()->edge(), 0);
}

TEST_F(NAChartViewTest, UsesOnlyModulesWithTheFieldAndTwoRowsOfValues) {
    const pf::Value single = module("one row", {0}, "a", {20});
    const pf::Value humidityOnly = module("humidity", {1}, "b", {50, 60});
    // Both numbers mark a missing value, so these two rows have timestamps but nothing to plot.
    const pf::Value missing = module("missing", {0}, "a", {-9999, -9999.5});
    // Malformed records must be skipped without failing: a text in place of a record, a text as
    // the field list, and a number as the rows.
    pf::Array bad = {pf::Value("text"), pf::Value(pf::Dictionary{{"fields", pf::Value("0")}}),
                     pf::Value(pf::Dictionary{{"fields", pf::Value(pf::Array{pf::Value(0)})}, {"measures", pf::Value(3)}})};
    for (const pf::Array& modules : {pf::Array{single}, pf::Array{humidityOnly}, pf::Array{missing}, bad, pf::Array{}}) {
        auto view = chart(NAChartView::kTemperature, modules);
        EXPECT_FALSE(view->measures());
        EXPECT_EQ(view->graph(), nullptr);
        // The value column is not among the subviews: it exists even for an empty chart, yet
        // nothing is left here.
        EXPECT_TRUE(view->subviews().empty());
    }
    // Rows without a numeric timestamp and values that are no finite number are passed over.
    pf::Dictionary mixed = *module("mixed", {0}, "a", {10, 14}).dictionary();
    pf::Array rows = *mixed["measures"].array();
    // The value 90 is far outside 10 to 14, so the range would show it if one of these rows were
    // counted.
    rows.emplace_back(pf::Dictionary{{"a", pf::Value(90)}});
    rows.emplace_back(pf::Dictionary{{app::HistoryMeasures::kTimestampKey, pf::Value("late")}, {"a", pf::Value(90)}});
    rows.emplace_back(row(kNow, {{"a", pf::Value("hot")}}));
    rows.emplace_back(row(kNow, {{"a", pf::Value(std::nan(""))}}));
    rows.emplace_back(pf::Value(7));
    mixed["measures"] = pf::Value(rows);
    auto view = chart(NAChartView::kTemperature, {pf::Value(mixed), single});
    ASSERT_TRUE(view->measures());
    // `single` is dropped for having one row, which leaves one record. Its valid values 10 and 14
    // have their middle at 12, hence the range 7 to 17.
    EXPECT_EQ(view->measures()->size(), 1u);
    EXPECT_EQ(view->minY(), 7);
    EXPECT_EQ(view->maxY(), 17);
    // A usable chart with none after it empties again.
    view->setMeasures(std::nullopt);
    EXPECT_FALSE(view->measures());
    EXPECT_EQ(view->graph(), nullptr);
}

TEST_F(NAChartViewTest, ColoursEachModuleAndDrawsGapsAsBreaks) {
    const pf::Color yellow(1.0, 0.86667, 0.0, 1);
    struct Case {
        int modules;
        std::vector<pf::Color> colours;
    };
    // One module is yellow. Several run from white to black in equal steps in the order of the
    // records, so the middle one of three is half grey.
    for (const Case& c : std::vector<Case>{{1, {yellow}},
                                           {2, {pf::Color::whiteColor(), pf::Color::colorWithWhite(0)}},
                                           {3, {pf::Color::whiteColor(), pf::Color::colorWithWhite(0.5), pf::Color::colorWithWhite(0)}}}) {
        SCOPED_TRACE(c.modules);
        pf::Array modules;
        // Each module measures fields 0 and 1: the chart's field only has to be among them. The
        // third module gets 20 three times, so a flat line is covered too.
        for (int i = 0; i < c.modules; ++i) modules.push_back(module("m" + std::to_string(i), {0, 1}, "a", {18.0 + i, 20, 22.0 - i}));
        auto view = chart(NAChartView::kTemperature, modules);
        draw(view);
        const auto& plots = view->graph()->lastDrawing().plots;
        ASSERT_EQ(plots.size(), c.colours.size());
        for (std::size_t i = 0; i < plots.size(); ++i) {
            EXPECT_EQ(plots[i].color, c.colours[i]) << i;
            EXPECT_EQ(plots[i].title, "m" + std::to_string(i));
            EXPECT_EQ(plots[i].lines.size(), 1u);
        }
    }
    // A row with only a timestamp, and a missing value, break the line.
    pf::Dictionary gappy = *module("gappy", {0}, "a", {10, 11, 12, 13, 14, 15, 16}).dictionary();
    pf::Array rows = *gappy["measures"].array();
    // Keeps the row's own timestamp and drops its value, so time goes on while the measurement is
    // absent.
    rows[2] = pf::Value(row(rows[2].dictionary()->at(app::HistoryMeasures::kTimestampKey).numberValue().value(), {}));
    pf::Dictionary fifth = *rows[5].dictionary();
    fifth["a"] = pf::Value(-9999);
    rows[5] = pf::Value(fifth);
    gappy["measures"] = pf::Value(rows);
    auto view = chart(NAChartView::kTemperature, {pf::Value(gappy)});
    draw(view);
    const auto& lines = view->graph()->lastDrawing().plots.at(0).lines;
    // Rows 2 and 5 are gaps, which leaves the runs 0 to 1, 3 to 4, and 6 alone. A single point
    // makes no line, so two lines of two points remain.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 2u);
    EXPECT_EQ(lines[1].size(), 2u);
    // Eleven grid lines, bottom to top.
    EXPECT_EQ(view->graph()->lastDrawing().gridLines.size(), 11u);
}

TEST_F(NAChartViewTest, WindDrawsOnePairFromTheFirstGauge) {
    setUnit("wind", 2);
    // A wind gauge reports two values per row, speed and gust, under field 9.
    auto gauge = [](const std::string& name, double wind, double gust) {
        pf::Array rows;
        for (int i = 0; i < 3; ++i)
            rows.emplace_back(row(kNow - kStep * (3 - i), {{"WindStrength", pf::Value(wind)}, {"GustStrength", pf::Value(gust)}}));
        return pf::Value(pf::Dictionary{{"name", pf::Value(name)}, {"fields", pf::Value(pf::Array{pf::Value(9)})},
                                        {"measures", pf::Value(rows)}});
    };
    auto view = chart(NAChartView::kWind, {gauge("first", 4, 9), gauge("second", 40, 90)});
    // The top of 10 comes from the first gauge's gust of 9, not from its wind of 4. Had the second
    // gauge counted, the range would have to reach 90.
    EXPECT_EQ(view->maxY(), 10);
    EXPECT_EQ(view->measures()->size(), 1u);
    view->showLegend(true);
    // The measures go in again after the legend is switched on, so that the graph is built with
    // it.
    view->setMeasures(pf::Array{gauge("first", 4, 9), gauge("second", 40, 90)});
    draw(view, "station-chart-wind");
    const auto& plots = view->graph()->lastDrawing().plots;
    ASSERT_EQ(plots.size(), 2u);
    // Gusts are the first plot and wind the second, so that the lower wind bars are painted over
    // the gust bars and both stay visible.
    EXPECT_EQ(plots[0].title, "Gusts");
    EXPECT_EQ(plots[1].title, "Wind");
    EXPECT_EQ(plots[0].color, pf::Color(149 / 255.0, 189 / 255.0, 220 / 255.0, 1));
    EXPECT_EQ(plots[1].color, pf::Color(103 / 255.0, 160 / 255.0, 206 / 255.0, 1));
    ASSERT_EQ(plots[1].bars.size(), 3u);
    // One day is 1119 / 15 = 74.6 points wide, and a bar takes an eighth of it, 9.325 points. That
    // is three hours, the spacing of the rows.
    EXPECT_NEAR(plots[1].bars[0].width, (1148.0 - 29) / 15 * 0.125, 1e-9);
    // Gust bars reach higher than the wind bars over them.
    EXPECT_LT(plots[0].bars[0].y, plots[1].bars[0].y);
    // Every other speed unit goes through knots.
    setUnit("wind", 1);
    // `convertValue` follows the setting at the time of the call, even on a chart that was made
    // under another unit: 18.52 / 1.852 = 10.
    EXPECT_NEAR(view->convertValue(18.52), 10, 1e-3);
}

TEST_F(NAChartViewTest, CoversFifteenDaysWithHourLabelsDayLinesAndAKeptLegend) {
    auto view = chart(NAChartView::kTemperature, {module("m", {0}, "a", {10, 12, 11})});
    pf::Calendar calendar(app::NADeviceList::gDeviceList().timeZoneOfDevice(""));
    EXPECT_EQ(view->numberOfDays(), 15);
    // Fifteen days are today and the fourteen before it, counted from the start of a day, not from
    // the current hour.
    EXPECT_EQ(view->begin(), calendar.startOfDay(pf::Date(kNow - 14 * 86400.0)));
    EXPECT_EQ(calendar.startOfDay(view->end()), calendar.startOfDay(pf::Date(kNow)));
    EXPECT_NEAR(view->columnWidth(), (1148.0 - 29) / 15, 1e-9);
    const auto& axis = view->graph()->xAxis();
    // Fifteen days need sixteen midnights, the closing one included. Each of the sixteen has three
    // smaller labels, six hours apart, which makes 48; index 1 is therefore noon of the first day.
    ASSERT_EQ(axis.axisLabels.size(), 16u);
    ASSERT_EQ(axis.minorTickAxisLabels.size(), 48u);
    EXPECT_EQ(axis.axisLabels[0].text, "     00");
    EXPECT_EQ(axis.minorTickAxisLabels[1].text, "     12");
    EXPECT_EQ(axis.axisLabels[15].location - axis.axisLabels[0].location, 15 * 86400.0);
    // The values 10 to 12 give a range ten wide, and ten steps make the interval 1.
    EXPECT_NEAR(view->graph()->yAxis().majorIntervalLength, 1, 1e-9);
    // The graph's hosting view and fifteen day lines.
    EXPECT_EQ(view->subviews().size(), 16u);
    // Index 0 is the hosting view, so index 1 is the first day line. Its position is rounded down
    // to a whole point, 74.6 to 74.
    EXPECT_EQ(view->subviews()[1]->frame().x, std::floor(view->columnWidth()));

    EXPECT_TRUE(view->isLegendHidden());
    view->showLegend(true);
    view->setMeasures(pf::Array{module("m", {0}, "a", {10, 12, 11}), module("n", {0}, "a", {9, 8, 7})});
    EXPECT_FALSE(view->isLegendHidden());
    draw(view, "station-chart-legend");
    ASSERT_TRUE(view->graph()->lastDrawing().legendFrame.has_value());
    // The legend lies wholly in the plot area, clear of the value column and the hour labels.
    const pf::Rect legend = *view->graph()->lastDrawing().legendFrame;
    const pf::Rect area = view->graph()->plotArea();
    EXPECT_GE(legend.x, area.x);
    EXPECT_GE(legend.y, area.y);
    EXPECT_LE(legend.x + legend.width, area.x + area.width);
    EXPECT_LE(legend.y + legend.height, area.y + area.height);
    view->showLegend(false);
    view->setMeasures(pf::Array{module("m", {0}, "a", {10, 12, 11})});
    draw(view);
    EXPECT_FALSE(view->graph()->lastDrawing().legendFrame.has_value());
}

TEST_F(NAChartViewTest, LegendsAskedForWhileEmptyShowOnceDataArrives) {
    // The screen tells every chart at once; one still waiting for its history must not come up
    // without the legend its neighbours show.
    auto view = chart(NAChartView::kTemperature, {});
    // There is no graph yet for the legend to appear in, so the chart itself has to remember the
    // request until data comes.
    EXPECT_FALSE(view->graph());
    view->showLegend(true);
    view->setMeasures(pf::Array{module("m", {0}, "a", {10, 12, 11})});
    draw(view);
    EXPECT_FALSE(view->isLegendHidden());
    EXPECT_TRUE(view->graph()->lastDrawing().legendFrame.has_value());
}

TEST_F(NAChartViewTest, HourLabelsKeepTwentyFourHourStepsAcrossAClockChange) {
    // 2024-04-05 09:00 UTC: the fifteen days from 22 March hold the change to summer time of
    // 31 March in Berlin, when a day has 23 hours.
    const double now = 1712307600;
    // Replaces the fixture's time before the chart is made, because the chart takes its days from
    // the clock.
    env.clock().set(pf::Date(now));
    const std::string savedZone = pf::Environment::current().defaultTimeZoneName();
    pf::Environment::current().setDefaultTimeZoneName("Europe/Berlin");
    const pf::TimeZone berlin = *pf::TimeZone::named("Europe/Berlin");
    auto view = chart(NAChartView::kTemperature, {module("m", {0}, "a", {10, 12, 11}, now)});
    // The zone goes back before the first ASSERT, which leaves the test on failure and would
    // otherwise keep Berlin set for later tests. The checks below still expect Berlin days, since
    // the chart was set up while that zone was in force.
    pf::Environment::current().setDefaultTimeZoneName(savedZone);
    ASSERT_TRUE(view->measures());
    EXPECT_EQ(view->numberOfDays(), 15);
    EXPECT_EQ(view->begin(), testsupport::dateIn(berlin, 2024, 3, 22));
    // The end is the last second of today, so the next midnight is not part of the range.
    EXPECT_EQ(view->end().timeIntervalSince1970(), testsupport::dateIn(berlin, 2024, 4, 6).timeIntervalSince1970() - 1);
    const auto& axis = view->graph()->xAxis();
    ASSERT_EQ(axis.axisLabels.size(), 16u);
    ASSERT_EQ(axis.minorTickAxisLabels.size(), 48u);
    for (std::size_t d = 0; d < axis.axisLabels.size(); ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(axis.axisLabels[d].text, "     00");
        // Labels are plain steps of 86400 seconds, not local midnights. Label 15 lies 360 hours
        // after the start, but only 359 hours pass in Berlin between 22 March and 6 April.
        EXPECT_EQ(axis.axisLabels[d].location, view->begin().timeIntervalSince1970() + 86400.0 * static_cast<double>(d));
        // The first midnight has no smaller label before it, and 3 * d - 1 would wrap round, as
        // `d` is unsigned.
        if (d == 0) continue;
        // Three smaller labels follow each midnight, so index 3 * d - 1 is the last one before
        // midnight `d`: for d = 1 that is index 2, at 18 hours.
        EXPECT_EQ(axis.minorTickAxisLabels[3 * d - 1].location + 6 * 3600, axis.axisLabels[d].location);
    }
    // The lost hour shows after the change: the last label lies an hour past the next midnight.
    EXPECT_EQ(axis.axisLabels[15].location - testsupport::dateIn(berlin, 2024, 4, 6).timeIntervalSince1970(), 3600);
}

}  // namespace
