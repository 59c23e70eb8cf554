// One temperature chart of Berlin's sixteen-day forecast drawn by the chart plot (grid, day lines,
// reference line and four line series) into a picture at scale 2, beside bare Cairo drawing the
// same lines through the same points into an image surface of the same size; reports the ratio
// beside its goal.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "Veltrano/wind/graph/HorizontalChartGraphView.h"
#include "Veltrano/wind/graph/HorizontalChartViewController.h"
#include "Veltrano/wind/graph/HorizontalGraphData.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/BenchFolder.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/ImageRenderer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kScale = 2;

struct Chart {
    std::shared_ptr<vbase::WeatherService> service;
    std::shared_ptr<vbase::LocationResult> berlin;
    std::shared_ptr<app::HorizontalChartGraphView> view;
    app::HorizontalChartPlot plot;
    pf::Rect rect;
    // Per series: the points in view coordinates.
    std::vector<std::vector<pf::Point>> lines;

    Chart() {
        pf::RunLoop::main();
        service = vbase::WeatherService::initWithCustomStorePath(benchfolder::of("veltrano-bench-chart-plot") / "berlin.sqlite");
        const std::int64_t uid = weatherbench::firstLocationID();
        berlin = weatherbench::locationOf(uid);
        const std::string text = weatherbench::feedText(uid);
        weatherbench::importAndWait(*service, pf::Data(text.begin(), text.end()), berlin);
        pf::RunLoop::main().runUntilIdle();
        const auto zone = pf::TimeZone::named(*berlin->timezone()).value_or(pf::TimeZone::utc());
        const auto days = service->weatherDataDaysForRange(vbase::OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(0, 16, zone), berlin);
        const auto hours = service->weatherDataHoursForRange(vbase::OVTimeRange::localTimeRangeFromDay(0, 16, *berlin), berlin);
        auto data = std::make_shared<app::HorizontalGraphData>(days, hours, 0, 2, 0, 0, berlin);
        rect = {0, 0, static_cast<double>(data->dayCount()) * 83 - 1, 128};
        view = std::make_shared<app::HorizontalChartGraphView>(rect);
        view->setDayWidth(82), view->setOffsetTop(8), view->setOffsetBottom(14), view->setGraphdata(data);
        view->setGraphs(app::HorizontalChartViewController::seriesOf(0));
        view->prepareData();
        plot = view->plot();
        for (const long long id : plot.graphs) {
            std::vector<pf::Point> points;
            for (const auto& value : data->getGraph(id)->values()) {
                const auto hour = plot.hourIndexOf(value.valueDate());
                if (!hour || value.value() <= -9998) continue;
                const pf::Point p = plot.pointAt(*hour, value.value(), rect);
                points.push_back({p.x, rect.height - 14 - p.y});
            }
            lines.push_back(std::move(points));
        }
    }
};

Chart& chart() {
    static Chart made;
    return made;
}

void bareDraw(const Chart& c, cairo_surface_t* surface) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScale, kScale);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(cr, 1 / kScale);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    const double span = c.plot.heightOf(std::trunc(c.plot.fromValue), c.rect) - c.plot.heightOf(std::trunc(c.plot.bottomValue()), c.rect);
    for (int i = 0; i <= 10; ++i) {
        const double y = c.rect.height - 14 - i * span / 10;
        cairo_move_to(cr, 0, y), cairo_line_to(cr, c.rect.width, y);
    }
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    for (long long day = 0; day < c.plot.graphdata->dayCount(); ++day) {
        cairo_move_to(cr, day * 83.0, 0), cairo_line_to(cr, day * 83.0, c.rect.height);
    }
    cairo_stroke(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_line_width(cr, 1.5);
    for (const auto& line : c.lines) {
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i == 0) cairo_move_to(cr, line[i].x, line[i].y);
            else cairo_line_to(cr, line[i].x, line[i].y);
        }
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void BM_ChartPlot(benchmark::State& state) {
    const Chart& c = chart();
    std::vector<double> bareSeconds, ourSeconds;
    const pf::ImageRenderer renderer(c.rect.size(), kScale);
    for (auto _ : state) {
        const auto bareStart = Clock::now();
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(c.rect.width * kScale)),
                                                              static_cast<int>(std::ceil(c.rect.height * kScale)));
        bareDraw(c, surface);
        cairo_surface_flush(surface);
        const auto start = Clock::now();
        auto image = renderer.image([&](pf::GraphicsContext& context) {
            c.plot.drawBackground(context, c.rect);
            c.plot.drawGraphs(context, c.rect);
        });
        const auto end = Clock::now();
        benchmark::DoNotOptimize(image);
        cairo_surface_destroy(surface);
        bareSeconds.push_back(std::chrono::duration<double>(start - bareStart).count());
        ourSeconds.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(ourSeconds.back());
    }
    const double bareMedian = median(bareSeconds);
    state.counters["bare_median_us"] = 1e6 * bareMedian;
    state.counters["median_us"] = 1e6 * median(ourSeconds);
    if (bareMedian > 0) state.counters["ratio_to_raw"] = median(ourSeconds) / bareMedian;
    state.counters["goal"] = 1.3;
}

}  // namespace

BENCHMARK(BM_ChartPlot)->UseManualTime()->Unit(benchmark::kMicrosecond);
