// One temperature chart of Berlin's sixteen-day forecast drawn by the chart plot (grid, day lines,
// reference line and four line series) into a picture at scale 2, beside bare Cairo placing the
// same points from the same dated values and drawing the same lines through them into a bitmap of
// the same size, handed over as a picture; reports the ratio beside its goal.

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
#include "bench/BareScreen.h"
#include "bench/BenchFolder.h"
#include "bench/Median.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/ImageRenderer.h"

namespace {

using benchsupport::median;

using Clock = std::chrono::steady_clock;
// Pixels per chart unit, used for both the bare bitmap and the plot's renderer.
constexpr double kScale = 2;

// The set-up both sides draw from: the forecast is imported into a store in the process's own
// folder, read back as days and hours, and laid out by a view whose plot is then kept. None of
// this is timed, as the benchmark fetches the chart before its loop.
struct Chart {
    std::shared_ptr<vbase::WeatherService> service;
    std::shared_ptr<vbase::LocationResult> berlin;
    std::shared_ptr<app::HorizontalChartGraphView> view;
    std::shared_ptr<app::HorizontalGraphData> data;
    app::HorizontalChartPlot plot;
    pf::Rect rect;

    Chart() {
        pf::RunLoop::main();
        service = vbase::WeatherService::initWithCustomStorePath(benchfolder::of("veltrano-bench-chart-plot") / "berlin.sqlite");
        const std::int64_t uid = weatherbench::firstLocationID();
        berlin = weatherbench::locationOf(uid);
        const std::string text = weatherbench::feedText(uid);
        // The queries below read what this import stores, so it is waited for and the main loop's
        // pending work is run before they start.
        weatherbench::importAndWait(*service, pf::Data(text.begin(), text.end()), berlin);
        pf::RunLoop::main().runUntilIdle();
        // A zone name that isn't recognised falls back to UTC.
        const auto zone = pf::TimeZone::named(*berlin->timezone()).value_or(pf::TimeZone::utc());
        const auto days = service->weatherDataDaysForRange(vbase::OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(0, 16, zone), berlin);
        const auto hours = service->weatherDataHoursForRange(vbase::OVTimeRange::localTimeRangeFromDay(0, 16, *berlin), berlin);
        data = std::make_shared<app::HorizontalGraphData>(days, hours, 0, 2, 0, 0, berlin);
        // Each day takes its width of 82, set below, plus one unit for the day line; the last day
        // needs no line after it. Sixteen days give 16 * 83 - 1 = 1327 units.
        rect = {0, 0, static_cast<double>(data->dayCount()) * 83 - 1, 128};
        view = std::make_shared<app::HorizontalChartGraphView>(rect);
        view->setDayWidth(82), view->setOffsetTop(8), view->setOffsetBottom(14), view->setGraphdata(data);
        view->setGraphs(app::HorizontalChartViewController::seriesOf(0));
        // Comes after the sizes, data and series are set, and before the plot is taken from the
        // view.
        view->prepareData();
        plot = view->plot();
    }
};

// Built on the first call and shared by later ones, so repeated runs of the benchmark don't import
// again.
Chart& chart() {
    static Chart made;
    return made;
}

// The plot's height of `value` above its base line.
double heightOf(const app::HorizontalChartPlot& plot, double value, const pf::Rect& rect) {
    // The scale runs ten steps down from fromValue. With fromValue 30 and a step of 5 / 2 the
    // bottom is 5; in a height of 128 with offsets 8 and 14, the value 17.5 then stands at 12.5 /
    // 25 * 106 = 53.
    const double bottom = plot.fromValue - 10 * plot.nominatorValue / plot.demonatorValue;
    return (value - bottom) / (plot.fromValue - bottom) * (rect.height - plot.offsetTop - plot.offsetBottom);
}

void setColor(cairo_t* cr, const pf::Color& color) {
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
}

// The same chart with Cairo alone: the grid and day lines, the dashed 0 °C line, and each series'
// line through its points (placed here, from the dated values, as the plot places them), broken
// where a value is missing; the pixels handed over as a picture, as the plot's renderer does.
std::optional<pf::Image> bareDraw(const Chart& c) {
    const app::HorizontalChartPlot& plot = c.plot;
    const pf::Rect& rect = c.rect;
    // The small amount taken off keeps a rounding error just above a whole number from adding a
    // pixel column: 1327 units make 2654 pixels, not 2655.
    const int width = static_cast<int>(std::ceil(rect.width * kScale - 1e-9));
    const int height = static_cast<int>(std::ceil(rect.height * kScale - 1e-9));
    pf::Data pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The surface draws straight into this buffer without owning it, so the buffer must stay in
    // place until the surface is finished.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScale, kScale);
    // Heights are measured up from here while y grows downward, hence the subtractions below. A
    // height of 128 with a bottom offset of 14 puts it at 114.
    const double base = rect.height - plot.offsetBottom;
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Half a unit at scale 2 is one pixel, which without antialiasing gives sharp lines.
    cairo_set_line_width(cr, 1 / kScale);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    // Eleven lines bound ten equal rows. From 30 down to 5 the span is 106, so the lines stand
    // 10.6 apart, from 114 at the base up to 8, the top offset.
    const double span = heightOf(plot, std::trunc(plot.fromValue), rect) - heightOf(plot, std::trunc(plot.bottomValue()), rect);
    for (int i = 0; i <= 10; ++i) {
        const double y = base - i * span / 10;
        cairo_move_to(cr, rect.x, y), cairo_line_to(cr, rect.width, y);
    }
    cairo_stroke(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    for (long long day = 0; day < c.data->dayCount(); ++day) {
        cairo_move_to(cr, static_cast<double>(day) * (plot.dayWidth + 1), rect.y);
        cairo_line_to(cr, static_cast<double>(day) * (plot.dayWidth + 1), rect.y + rect.height);
    }
    cairo_stroke(cr);
    // Truncation goes toward zero, so a bottom value of 0.4 counts as 0 and the line is still
    // drawn.
    if (std::trunc(plot.bottomValue()) <= 0 && 0 <= std::trunc(plot.fromValue)) {
        cairo_save(cr);
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        const double dashes[] = {2, 2};
        // Two units on and two off, starting one unit into the first dash. The save and restore
        // around this keep the dashes away from the series lines.
        cairo_set_dash(cr, dashes, 2, 1);
        const double zero = base - std::trunc(heightOf(plot, 0, rect));
        cairo_move_to(cr, rect.x, zero), cairo_line_to(cr, rect.width, zero);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
    const double origin = plot.origin->timeIntervalSince1970();
    for (const long long id : plot.graphs) {
        const app::Graph& graph = *c.data->getGraph(id);
        setColor(cr, graph.color());
        // True when the next value must start a new piece of line: at the start of a series and
        // after each missing value.
        bool move = true;
        for (const auto& value : graph.values()) {
            // Values this low stand for missing ones. The readings 12, -9999, 14 thus give two
            // separate pieces; a value alone between gaps leaves just a move, for which Cairo
            // strokes nothing.
            if (value.value() <= -9998) {
                move = true;
                continue;
            }
            // Places a value by whole hours since the plot's origin, so one dated 26.5 hours after
            // it is drawn at hour 26.
            const double x = std::floor((value.valueDate().timeIntervalSince1970() - origin) / 3600) * plot.hourWidth();
            const double y = base - heightOf(plot, value.value(), rect);
            if (move) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
            move = false;
        }
        // Stroked once per series, since a path takes a single colour; the stroke also empties the
        // path for the next series.
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    // Finishing ends the surface's use of the pixels, so it must come before they are moved into
    // the picture.
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return barescreen::pictureOf(std::move(pixels), width, height, kScale);
}

void BM_ChartPlot(benchmark::State& state) {
    const Chart& c = chart();
    std::vector<double> bareSeconds, ourSeconds;
    const pf::ImageRenderer renderer(c.rect.size(), kScale);
    std::optional<pf::Image> image, bareImage;
    for (auto _ : state) {
        // Each side's last picture goes just before it draws again, so both find the allocator alike.
        bareImage.reset();
        const auto bareStart = Clock::now();
        bareImage = bareDraw(c);
        benchmark::DoNotOptimize(bareImage);
        image.reset();
        const auto start = Clock::now();
        image = renderer.image([&](pf::GraphicsContext& context) {
            c.plot.drawBackground(context, c.rect);
            c.plot.drawGraphs(context, c.rect);
        });
        benchmark::DoNotOptimize(image);
        const auto end = Clock::now();
        bareSeconds.push_back(std::chrono::duration<double>(start - bareStart).count());
        ourSeconds.push_back(std::chrono::duration<double>(end - start).count());
        // Reports the plot's share alone as the iteration's time; the bare drawing shows up only
        // in the counters.
        state.SetIterationTime(ourSeconds.back());
    }
    if (!image || !bareImage) state.SkipWithError("no picture");
    barescreen::writePictures("chart-plot", image, bareImage);
    if (image && bareImage) state.counters["same_pixels"] = barescreen::sameShare(*image, *bareImage);
    // Medians keep a few slow iterations from swaying the ratio, as they would with sums.
    const double bareMedian = median(bareSeconds);
    state.counters["bare_median_us"] = 1e6 * bareMedian;
    state.counters["median_us"] = 1e6 * median(ourSeconds);
    if (bareMedian > 0) state.counters["ratio_to_raw"] = median(ourSeconds) / bareMedian;
    // Shown beside the ratio for comparison; exceeding it doesn't fail the run.
    state.counters["goal"] = 1.3;
}

}  // namespace

// Manual time is what makes the benchmark use the seconds passed to SetIterationTime in place of
// its own clock.
BENCHMARK(BM_ChartPlot)->UseManualTime()->Unit(benchmark::kMicrosecond);
