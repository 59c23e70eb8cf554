/*
 * Tests the plot inside a chart at three levels: the axis chosen from the data, the geometry and
 * colours derived from it, and the rendering of the finished picture. Most tests build the view
 * through plotOf, which hands over data, type, series and offsets before it has the axis computed.
 * The last two tests let a worker render, so they alternate snapshots with turns of the main run
 * loop, through which finished pictures arrive. Views can also share one picture, and then equal
 * drawings do not render twice.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Veltrano/shell/charts/HorizontalChartValueLabelView.h"
#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "Veltrano/wind/graph/HorizontalChartGraphView.h"
#include "Veltrano/wind/graph/HorizontalChartLegendView.h"
#include "Veltrano/wind/graph/HorizontalChartViewController.h"
#include "Veltrano/wind/graph/HorizontalGraphData.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/forecast/ForecastWorld.h"

using app::HorizontalChartGraphView;
using app::HorizontalChartViewController;
using app::HorizontalGraphData;
using forecasttest::ForecastWorld;

namespace {

constexpr double kHour = 3600;
constexpr double kMarch10 = 1773100800;  // 10 March 2026, 00:00 UTC

std::shared_ptr<vbase::WSDay> day(double date, double tx, double tn) {
    auto record = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSDay>(vbase::WeatherStoreModel::kDayEntity);
    record->setDate(pf::Date(date));
    record->setTx(tx), record->setTn(tn);
    return record;
}

// Gusts are 1.5 times the wind and the dew point lies 4 below the temperature, so a caller's wind
// also sets the top of the wind axis: 20 knots of wind bring gusts of 30.
std::shared_ptr<vbase::WSHour> hour(double end, double tt, double ff = 10, double rrr = 0, double prrr = 0) {
    auto step = ForecastWorld::step(end, kHour);
    step->setTt(tt), step->setTd(tt - 4), step->setFf(ff), step->setFfg(ff * 1.5), step->setPpp(1012.0);
    step->setPrrr(prrr), step->setRrr(rrr), step->setSun(20);
    return step;
}

// A view's plot for one chart type over the data, with the container's offsets.
std::shared_ptr<HorizontalChartGraphView> plotOf(std::shared_ptr<const HorizontalGraphData> data, long long type,
                                                 double height = 128) {
    // 713 is the width of seven columns of 101 with gaps of 1, so a day takes 102 and an hour
    // 4.25.
    auto view = std::make_shared<HorizontalChartGraphView>(pf::Rect{0, 0, 713, height});
    view->setGraphdata(std::move(data));
    view->setType(type);
    view->setGraphs(HorizontalChartViewController::seriesOf(type));
    view->setOffsetTop(8), view->setOffsetBottom(14);
    // Comes last because the axis is worked out from the data, type and series set above. With
    // these offsets, 128 - 8 - 14 = 106 remain for the curve.
    view->prepareData();
    return view;
}

struct Pixel {
    int r, g, b, a;
};

// x and y are in points and must lie inside the image; they are multiplied by the image's scale
// and cut to whole pixels. Converting first fixes the channel order, whatever layout the renderer
// used.
Pixel pixelAt(const pf::Image& image, double x, double y) {
    const auto rgba = image.converted(pf::Image::PixelLayout::RGBA8);
    const auto* row = rgba.row(static_cast<int>(y * rgba.scale()));
    const auto* p = row + static_cast<std::size_t>(x * rgba.scale()) * 4;
    return {p[0], p[1], p[2], p[3]};
}

class ChartDrawingTest : public ::testing::Test {
protected:
    // The defaults outlive a test, so both units are set again for each one; the inch test below
    // changes the first of them.
    ChartDrawingTest() {
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.setInteger(0, vbase::kKeyPrecipiration);
        defaults.setInteger(1, vbase::kKeyWind);
    }
    std::shared_ptr<const HorizontalGraphData> data(const std::vector<std::shared_ptr<vbase::WSHour>>& hours,
                                                    std::vector<std::shared_ptr<vbase::WSDay>> days = {}, int windUnit = 1,
                                                    int tempUnit = 0) {
        // Without days of its own a test gets 10 March with a high of 17.8 and a low of 12.3,
        // which also count towards a temperature axis.
        if (days.empty()) days = {day(kMarch10, 17.8, 12.3)};
        return std::make_shared<HorizontalGraphData>(days, hours, tempUnit, windUnit, 0, 0, berlin_);
    }

    ForecastWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = ForecastWorld::berlin();
};

}  // namespace

TEST_F(ChartDrawingTest, AxesFitTheDataInTenRoundSteps) {
    // An expected axis starts at from and goes down ten steps of nominator / denominator. For 12.3
    // to 17.8 that is 20 down to 10 in steps of 1; for 5.2 to 5.6 it is 6 down to 5 in steps of
    // 1/10.
    struct Case {
        const char* what;
        std::vector<double> values;  // pressures, or amounts for precipitation
        long long type;
        double from, nominator, denominator;
    };
    const std::vector<Case> cases = {
        {"12.3 to 17.8", {12.3, 17.8}, 2, 20, 1, 1},
        {"precipitation up to 3 mm", {0, 3}, 1, 5, 1, 2},
        {"a narrow range", {5.2, 5.6}, 2, 6, 1, 10},
        {"a wide range takes its step at once", {0, 1000}, 2, 1000, 100, 1},
        {"sunshine is fixed", {0, 3}, 3, 60, 6, 1},
        {"humidity is fixed", {0, 3}, 4, 100, 10, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<vbase::WSHour>> hours;
        double end = kMarch10 + kHour;
        for (const double value : c.values) {
            // Each value is stored as amount and as pressure, and the extremes also become the
            // day's high and low, so one table serves several chart types. The time advances with
            // each value to keep the hours distinct.
            hours.push_back(hour(end += kHour, 8, 10, value));
            hours.back()->setPpp(value);
        }
        const double low = *std::min_element(c.values.begin(), c.values.end());
        const double high = *std::max_element(c.values.begin(), c.values.end());
        const auto view = plotOf(data(hours, {day(kMarch10, high, low)}), c.type);
        // The tolerance grows with the expected value, since a fixed one would be too strict for
        // 1000 or too loose for 1.
        EXPECT_NEAR(view->fromValue(), c.from, std::abs(c.from) * 1e-12) << c.what;
        EXPECT_NEAR(view->nominatorValue(), c.nominator, std::abs(c.nominator) * 1e-12) << c.what;
        EXPECT_EQ(view->demonatorValue(), c.denominator) << c.what;
    }
    // Feed digits near the top of single precision still give a finite axis, at once.
    const auto huge = plotOf(data({hour(kMarch10 + 2 * kHour, 8, 1e38), hour(kMarch10 + 3 * kHour, 8, 1)}), 5);
    EXPECT_TRUE(std::isfinite(huge->fromValue()));
    // The top has to reach the gusts, which are 1.5 * 1e38, and not just the wind.
    EXPECT_GE(huge->fromValue(), 1.5e38);
    // A counted series with nothing valid leaves the axis of a new view: no ±3.4e38 labels.
    const auto empty = plotOf(data({hour(kMarch10 + kHour, -9999)}, {day(kMarch10, -9999, -9999)}), 0);
    EXPECT_EQ(empty->fromValue(), 0);
    EXPECT_EQ(empty->nominatorValue(), 10);
}

TEST_F(ChartDrawingTest, PrecipitationAxisInInchesConvertsTheTopAndTheStep) {
    // Precipitation in inches: the container converts from and nominator, not the rows per label.
    pf::UserDefaults::standardUserDefaults().setInteger(1, vbase::kKeyPrecipiration);
    HorizontalChartViewController chart(HorizontalChartViewController::kPrecipitation);
    chart.setGraphdata(data({hour(kMarch10 + 10 * kHour, 8, 10, 0), hour(kMarch10 + 11 * kHour, 8, 10, 3)}));
    ASSERT_TRUE(chart.leftLabels());
    // An amount of 3 mm gives an axis from 5 mm in steps of 0.5 mm, hence eleven rows with a text
    // in every other one. The top is 5 / 25.4 = 0.197, shown as 0.20, and the next text stands for
    // 4 mm, 0.157, shown as 0.16.
    EXPECT_EQ(chart.leftLabels()->rowTexts(),
              (std::vector<std::string>{"0.20", "", "0.16", "", "0.12", "", "0.08", "", "0.04", "", "0.00"}));
}

TEST_F(ChartDrawingTest, GeometryOfPointsBarsAndTheFirstDay) {
    const auto view = plotOf(data({hour(kMarch10 + 12 * kHour, 12.3), hour(kMarch10 + 13 * kHour, 17.8)}), 0);
    const pf::Rect rect{0, 0, 713, 128};
    const double top = view->fromValue();
    // The axis spans ten steps of 1 here, so top - 10 is its lower end and has height 0, while the
    // top has the full 106.
    EXPECT_DOUBLE_EQ(view->calcHeightFromValue(top - 10, rect), 0);
    EXPECT_DOUBLE_EQ(view->calcHeightFromValue(top, rect), 106);
    EXPECT_DOUBLE_EQ(view->calcPointFromHour(24, 15, rect).x, 102);
    // A bar ends at its hour and reaches back over its width: hour 10 with a width of 3 starts at
    // hour 7. That gives x = 7 * 4.25 + 0.5 = 30.25 and a width of 12.75 - 0.1 = 12.65.
    const pf::Rect bar = view->calcBarFromHour(10, 15, 3, rect);
    EXPECT_DOUBLE_EQ(bar.x, 7 * 102.0 / 24 + 0.5);
    EXPECT_DOUBLE_EQ(bar.width, 3 * 102.0 / 24 - 0.1);
    EXPECT_DOUBLE_EQ(bar.y + bar.height, 128 - 14);
    // Opened at 23:30 in Berlin, the first step ends at midnight: it belongs to the second column.
    const auto late = plotOf(data({hour(kMarch10 + 23 * kHour, 5)}, {day(kMarch10, 8, 1), day(kMarch10 + 86400, 8, 1)}), 0);
    // Berlin is one hour ahead of UTC on this date, so 23:00 UTC is the next local midnight, 24
    // hours after the first column began.
    EXPECT_EQ(late->plot().hourIndexOf(pf::Date(kMarch10 + 23 * kHour)), 24);
    // New York on a Berlin device: hours count from New York's midnight.
    auto newYork = ForecastWorld::placeAt(5128581, "New York", 40.71, -74.0, "America/New_York");
    const auto nyData = std::make_shared<HorizontalGraphData>(std::vector{day(kMarch10, 8, 1)}, std::vector<std::shared_ptr<vbase::WSHour>>{},
                                                              0, 1, 0, 0, newYork);
    // New York is already on summer time, four hours behind UTC, so its midnight is 04:00 UTC and
    // 10:00 UTC has index 6.
    EXPECT_EQ(plotOf(nyData, 0)->plot().hourIndexOf(pf::Date(kMarch10 + 4 * kHour + 6 * kHour)), 6);
}

TEST_F(ChartDrawingTest, ReferenceLinesProbabilityScaleAndWindColours) {
    // Wind in knots up to 30: the axis tops out below the 40-knot line, which is left out.
    const auto calm = plotOf(data({hour(kMarch10 + 12 * kHour, 8, 12), hour(kMarch10 + 13 * kHour, 8, 20)}), 5);
    ASSERT_EQ(calm->plot().helpLineValue(), 40);
    // The strongest gust is 20 * 1.5 = 30 knots, so the line at 40 has no place on this axis.
    EXPECT_LT(calm->fromValue(), 40);
    // Draws the background before the graphs, so the curves lie on top. At scale 1 a point is a
    // pixel, which lets the test compute where to look.
    auto renderOf = [](HorizontalChartGraphView& view) {
        return *pf::ImageRenderer({view.bounds().width, view.bounds().height}, 1).image([&](pf::GraphicsContext& context) {
            const auto plot = view.plot();
            plot.drawBackground(context, view.bounds());
            plot.drawGraphs(context, view.bounds());
        });
    };
    // Probability of 50 % stands at half the plot's height whatever the amounts' axis.
    const auto rain = plotOf(data({hour(kMarch10 + 12 * kHour, 8, 10, 0.4, 50), hour(kMarch10 + 14 * kHour, 8, 10, 0.1, 50)}), 1);
    const auto picture = renderOf(*rain);
    // 128 - 14 = 114 is the lower edge of the plot, and half of the 106 above it puts the line at
    // 61.
    const double half = 128 - 14 - (128 - 8 - 14) / 2.0;
    // 12:00 UTC is hour 13 in Berlin, so x is 13 * 4.25 = 55.25, where the first of the two points
    // stands.
    const Pixel line = pixelAt(picture, 13 * 102.0 / 24, half);
    EXPECT_EQ(line.r, 149);
    EXPECT_EQ(line.b, 220);
    // In the wind theme a 20 km/h bar is coloured as 10.8 knots in the user's range.
    auto windy = std::make_shared<HorizontalChartGraphView>(pf::Rect{0, 0, 713, 128});
    windy->setGraphdata(data({hour(kMarch10 + 12 * kHour, 8, 20 / 1.852)}, {}, 2));
    windy->setType(5), windy->setGraphs({HorizontalGraphData::kWind}), windy->setIsWindThemeEnabled(true);
    // Copies the list out of the plot, so it does not depend on how long the object returned by
    // plot() lives.
    const auto colours = windy->plot().barColours.at(HorizontalGraphData::kWind);
    ASSERT_EQ(colours.size(), 1u);
    // The lookup expects knots. Passing the displayed 20 would give the colour of a wind almost
    // twice as strong.
    const pf::Color expected = app::WindThemeHelpers::mapWindColor(20 / 1.852);
    EXPECT_NEAR(colours[0].red(), expected.red(), 1e-4);
    EXPECT_NEAR(colours[0].green(), expected.green(), 1e-4);
    EXPECT_NEAR(colours[0].blue(), expected.blue(), 1e-4);
    // Only visibility is required of the alpha value; it is not compared with the colour from the
    // map.
    EXPECT_GT(colours[0].alpha(), 0);
}

TEST_F(ChartDrawingTest, ChartsOffScreenRenderOnAWorkerAndOnlyTheLatestLands) {
    const auto series = data({hour(kMarch10 + 12 * kHour, 12.3), hour(kMarch10 + 13 * kHour, 17.8)});
    auto view = plotOf(series, 0);
    view->setBackgroundRenderEnabled(true);
    // Taking a snapshot makes the view draw, which starts the rendering; the picture itself lands
    // only once the main run loop turns.
    EXPECT_TRUE(pf::ui::snapshot(*view, 1));
    EXPECT_EQ(view->renderingsStarted(), 1);
    EXPECT_FALSE(view->cachedImage());
    pf::RunLoop::main().runUntil([&] { return view->cachedImage().has_value(); });
    ASSERT_TRUE(view->cachedImage());
    // Drawn from the picture from now on.
    EXPECT_TRUE(pf::ui::snapshot(*view, 1));
    EXPECT_EQ(view->renderingsStarted(), 1);
    // A new axis drops the picture and starts again.
    view->prepareData();
    EXPECT_FALSE(view->cachedImage());
    EXPECT_TRUE(pf::ui::snapshot(*view, 1));
    EXPECT_EQ(view->renderingsStarted(), 2);
    // A view replaced while it renders is dropped: its picture lands nowhere.
    auto replaced = plotOf(series, 0);
    replaced->setBackgroundRenderEnabled(true);
    EXPECT_TRUE(pf::ui::snapshot(*replaced, 1));
    // Released before the main loop has run, so its rendering has not been delivered yet.
    replaced.reset();
    pf::RunLoop::main().runUntil([&] { return view->cachedImage().has_value(); });
    // Lets the main loop finish what is still queued, so that a late result for the released view
    // is handled within this test.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(view->cachedImage());
}

TEST_F(ChartDrawingTest, APlotThatDrawsLikeTheLastShowsItsPictureAndOtherSeriesRenderAgain) {
    auto shared = std::make_shared<HorizontalChartGraphView::SharedPicture>();
    const auto made = [&](std::shared_ptr<const HorizontalGraphData> series) {
        auto view = plotOf(std::move(series), 0);
        view->setBackgroundRenderEnabled(true);
        view->setSharedPicture(shared);
        return view;
    };
    // Both series below are built from these records, but each call to data makes a new series
    // object and a new day record. A match therefore has to come from equal contents.
    const std::vector hours{hour(kMarch10 + 12 * kHour, 12.3), hour(kMarch10 + 13 * kHour, 17.8)};
    auto first = made(data(hours));
    EXPECT_TRUE(pf::ui::snapshot(*first, 1));
    // Its successor, drawn while that rendering runs, waits for it rather than starting another.
    auto second = made(data(hours));
    EXPECT_TRUE(pf::ui::snapshot(*second, 1));
    // The view that started the rendering goes away, yet its successor must still receive the
    // picture through the shared object.
    first.reset();
    EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return second->cachedImage().has_value(); }, 30));
    // Still the first ticket: the second view joined the running rendering and took none of its
    // own.
    EXPECT_EQ(shared->ticket, 1u);
    // A plot of equal series in a new object shows the picture at once.
    auto third = made(data(hours));
    EXPECT_TRUE(pf::ui::snapshot(*third, 1));
    EXPECT_TRUE(third->cachedImage());
    EXPECT_EQ(third->renderingsStarted(), 0);
    // Other values are another drawing.
    auto other = made(data({hour(kMarch10 + 12 * kHour, 5.0), hour(kMarch10 + 13 * kHour, 9.0)}));
    EXPECT_TRUE(pf::ui::snapshot(*other, 1));
    // The old picture must not appear under the new values, not even until the new one is ready.
    EXPECT_FALSE(other->cachedImage());
    EXPECT_EQ(shared->ticket, 2u);
    // Waits for the second rendering as well, so that it does not outlast the test.
    EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return other->cachedImage().has_value(); }, 30));
}
