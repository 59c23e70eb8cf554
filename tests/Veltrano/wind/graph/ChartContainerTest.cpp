/*
 * Exercises the controller that builds a scrolling weather chart: it takes a series object and
 * creates the plot, the axis labels and the legend as subviews. Sizes are set first and the series
 * last, because handing over a new series object is what triggers a build. The tests read frames,
 * subviews and the build counter to pin down when the chart is rebuilt, when it is emptied and
 * what a rebuild resets. The last one downloads a forecast and draws six chart types on one page.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Veltrano/shell/charts/HorizontalChartValueLabelView.h"
#include "Veltrano/shell/interface/OVWindArrow.h"
#include "Veltrano/wind/graph/HorizontalChartGraphView.h"
#include "Veltrano/wind/graph/HorizontalChartLegendView.h"
#include "Veltrano/wind/graph/HorizontalChartViewController.h"
#include "Veltrano/wind/graph/WindThemeChartDayItem.h"
#include "VeltranoBaseFramework/data/units/MeteoMapping.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/Veltrano/forecast/ForecastWorld.h"

using app::HorizontalChartViewController;
using app::HorizontalGraphData;
using forecasttest::ForecastWorld;

namespace {

constexpr double kMarch10 = 1773100800;  // 10 March 2026, 00:00 UTC

// Makes consecutive days from 10 March on, with highs of 10, 11, 12 and so on and a constant low
// of 1. A count of zero gives an empty list, which the tests use for a series without days.
std::vector<std::shared_ptr<vbase::WSDay>> days(int count) {
    std::vector<std::shared_ptr<vbase::WSDay>> made;
    for (int i = 0; i < count; ++i) {
        auto record = vbase::WeatherService::sharedManager().moc()->insertNewObject<vbase::WSDay>(vbase::WeatherStoreModel::kDayEntity);
        record->setDate(pf::Date(kMarch10 + i * 86400.0));
        record->setTx(10.0 + i), record->setTn(1.0);
        made.push_back(record);
    }
    return made;
}

class ChartContainerTest : public ::testing::Test {
protected:
    ChartContainerTest() { pf::UserDefaults::standardUserDefaults().setInteger(0, vbase::kKeyPrecipiration); }
    // Each call returns a new object, even for the same count. The container compares objects and
    // not contents, so a test that wants no rebuild has to keep the pointer and pass it again.
    std::shared_ptr<const HorizontalGraphData> series(int dayCount) {
        return std::make_shared<HorizontalGraphData>(days(dayCount), std::vector<std::shared_ptr<vbase::WSHour>>{}, 0, 1, 0, 0,
                                                     berlin_);
    }

    ForecastWorld world_;
    std::shared_ptr<vbase::LocationResult> berlin_ = ForecastWorld::berlin();
};

}  // namespace

TEST_F(ChartContainerTest, PlotWidthFollowsTheDaysAndColumnSizeSetBeforeTheSeries) {
    HorizontalChartViewController chart(HorizontalChartViewController::kTemperature);
    chart.setColumnSize(82);
    chart.setGraphdata(series(16));
    ASSERT_TRUE(chart.graphView());
    // Sixteen columns of 82 with a gap of 1 between them: 16 * 83 - 1 = 1327. The plot starts at
    // 26, where the axis labels end.
    EXPECT_EQ(chart.graphView()->frame(), (pf::Rect{26, 0, 1327, 128}));
    EXPECT_EQ(chart.view().subviews().size(), 4u);
    // A new size acts only with the next series object.
    chart.setColumnSize(101);
    EXPECT_EQ(chart.graphView()->frame().width, 1327);
    chart.setGraphdata(series(3));
    // Three days still get seven columns: 7 * (101 + 1) - 1 = 713.
    EXPECT_EQ(chart.graphView()->frame().width, 713);
    EXPECT_EQ(chart.leftLabels()->frame(), (pf::Rect{0, 0, 26, 128}));
}

TEST_F(ChartContainerTest, OnlyANewSeriesObjectRebuildsAndTheLegendStartsHidden) {
    HorizontalChartViewController chart(HorizontalChartViewController::kWind);
    const auto first = series(7);
    chart.setGraphdata(first);
    chart.setGraphdata(first);
    EXPECT_EQ(chart.builds(), 1);
    chart.toggleLegend();
    EXPECT_FALSE(chart.legendView()->isHidden());
    chart.toggleLegend();
    EXPECT_TRUE(chart.legendView()->isHidden());
    // Opens the legend once more, so that finding it hidden after the rebuild shows that the
    // rebuild closed it.
    chart.toggleLegend();
    chart.setGraphdata(series(7));  // the same content, another object
    EXPECT_EQ(chart.builds(), 2);
    EXPECT_TRUE(chart.legendView()->isHidden());
    EXPECT_EQ(chart.graphView()->graphs(), (std::vector<long long>{9, 8}));
}

TEST_F(ChartContainerTest, NoDaysLeaveItEmptyAndUnknownTypesDrawTheGridOnly) {
    HorizontalChartViewController chart(HorizontalChartViewController::kPressure);
    chart.setGraphdata(series(7));
    ASSERT_TRUE(chart.leftLabels());
    auto* labelsHolder = chart.leftLabels()->superview();
    EXPECT_EQ(labelsHolder, &chart.view());
    chart.setGraphdata(series(0));
    EXPECT_FALSE(chart.leftLabels());
    EXPECT_TRUE(chart.view().subviews().empty());
    chart.setGraphdata(nullptr);
    EXPECT_TRUE(chart.view().subviews().empty());
    // Type 9 lies outside the types 0 to 5 drawn in the gallery below; the plot is still built,
    // but without a series.
    HorizontalChartViewController odd(9);
    odd.setGraphdata(series(7));
    ASSERT_TRUE(odd.graphView());
    EXPECT_TRUE(odd.graphView()->graphs().empty());
}

TEST_F(ChartContainerTest, AChartOfNoHeightDrawsNothing) {
    // NaN is listed because every ordered comparison with it is false, so a plain test for height
    // <= 0 would let it through.
    for (const double height : {0.0, -40.0, double(NAN)}) {
        SCOPED_TRACE(height);
        HorizontalChartViewController chart(HorizontalChartViewController::kTemperature);
        // Builds a visible chart first, so that the empty view below shows the old parts were
        // removed.
        chart.setGraphdata(series(7));
        ASSERT_TRUE(chart.leftLabels());
        // Its hour labels and axis values would stand above the chart, over the row before.
        chart.setGraphHeight(height);
        // A fresh series object is needed for the rebuild; the earlier one would be skipped as
        // already shown.
        chart.setGraphdata(series(7));
        EXPECT_TRUE(chart.view().subviews().empty());
        EXPECT_FALSE(chart.leftLabels());
        EXPECT_FALSE(chart.graphView());
    }
}

TEST_F(ChartContainerTest, GalleryOfBerlinsSixCharts) {
    ASSERT_TRUE(world_.download(berlin_));
    auto& weather = vbase::WeatherService::sharedManager();
    const auto zone = *pf::TimeZone::named("Europe/Berlin");
    const auto dayRecords = weather.weatherDataDaysForRange(vbase::OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(0, 16, zone), berlin_);
    const auto hourRecords = weather.weatherDataHoursForRange(vbase::OVTimeRange::localTimeRangeFromDay(0, 16, *berlin_), berlin_);
    ASSERT_FALSE(dayRecords.empty());
    ASSERT_FALSE(hourRecords.empty());
    const auto data = std::make_shared<HorizontalGraphData>(dayRecords, hourRecords, 0, 2, 0, 0, berlin_);
    // Eight columns of 83 plus 26 for the axis labels make 690 wide; six rows of 128 with 10
    // between them make 828 high.
    auto page = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 8 * 83 + 26, 6 * 138});
    page->setBackgroundColor(pf::Color(0.1, 0.2, 0.35));
    std::vector<std::shared_ptr<HorizontalChartViewController>> charts;
    for (long long type = 0; type < 6; ++type) {
        auto chart = std::make_shared<HorizontalChartViewController>(type);
        chart->setColumnSize(82);
        chart->setGraphHeight(128);
        chart->setIsWindThemeEnabled(type == 5);
        // Comes after the sizes and the theme flag, since a column size acts only on the next
        // series.
        chart->setGraphdata(data);
        chart->view().setFrame({0, type * 138.0, page->bounds().width, 128});
        // Has to follow setGraphdata, because a build leaves the legend hidden.
        if (type == 0) chart->toggleLegend();
        page->addSubview(chart->viewPtr());
        // The page receives only the views, so this list keeps their controllers alive until the
        // page has been drawn.
        charts.push_back(chart);
    }
    auto item = app::WindThemeChartDayItem::create();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->maxLabel()->text(), "max");
    pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    EXPECT_FALSE(gallery.write(*page, "chart-rows-berlin"));
}
