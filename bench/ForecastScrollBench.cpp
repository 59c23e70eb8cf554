// Scrolling the day screen's 24 hour rows and a table of 15 day rows end to end and back in 100
// steps, each step laid out and snapshotted at scale 2 (cell reuse, filling, layout, drawing;
// the symbol cache warm), against bare Cairo and Pango drawing, at each step, everything the
// snapshot shows (the whole window: bars, header, the rows in view with their texts, symbols,
// fills and separators; see BareScreen.h) into a picture of the same size and layout, in the same
// iterations.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/forecast/common/ForecastStoryboard.h"
#include "Veltrano/forecast/day/WeatherDayCellView.h"
#include "Veltrano/forecast/day/WeatherDayViewController.h"
#include "Veltrano/forecast/day/WeatherHourCellView.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/BareScreen.h"
#include "bench/BenchFolder.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace {

// The window is measured in points; at kScale 2 a full snapshot is 750 × 1334 pixels. The same
// scale goes to both drawing sides, so their pictures can be compared pixel by pixel.
constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
// Keep this even: offsetAt splits it with integer division, and the way down and the way back must
// have equal lengths.
constexpr int kSteps = 100;

// Feeds the table one row per day, with no regard to the section. The table is given a plain
// pointer to this object, so the object has to outlive its use as data source.
class Days : public pf::ui::TableViewDataSource {
public:
    Days(std::vector<std::shared_ptr<vbase::WSDay>> days, std::shared_ptr<vbase::LocationResult> location)
        : days_(std::move(days)), location_(std::move(location)) {}
    int numberOfRowsInSection(pf::ui::TableView&, int) override { return static_cast<int>(days_.size()); }
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                const pf::ui::IndexPath& indexPath) override {
        // The cast succeeds because BM_DayRowsScroll registers this identifier with a factory that
        // makes WeatherDayCellView. Registering another cell type under it would give null here.
        auto cell = std::dynamic_pointer_cast<app::WeatherDayCellView>(
            table.dequeueReusableCellWithIdentifier(app::WeatherDayCellView::kReuseIdentifier, indexPath));
        // A dequeued cell may have shown another day before, so it is filled on every request.
        // That filling is part of the timed work.
        cell->setData(days_[static_cast<std::size_t>(indexPath.row)], indexPath.row, location_);
        return cell;
    }

private:
    std::vector<std::shared_ptr<vbase::WSDay>> days_;
    std::shared_ptr<vbase::LocationResult> location_;
};

// Converts to floating point before dividing, so fractions of a nanosecond survive.
double nanosPerIteration(std::chrono::steady_clock::duration elapsed, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

struct Fixture {
    // Counts fixtures within one process, so their folders end in 1, 2 and so on. The count
    // restarts with the process, and folder names therefore repeat from run to run.
    inline static int made = 0;
    // A store of its own for each of the two benchmarks, in the program's own folder.
    std::filesystem::path folder = benchfolder::of("veltrano-forecast-scroll-bench") / std::to_string(++made);
    std::shared_ptr<vbase::WeatherService> service;
    std::shared_ptr<vbase::LocationResult> location = weatherbench::locationOf(weatherbench::firstLocationID());

    Fixture() {
        pf::RunLoop::main();
        // A run that ended early can leave a store under the same number; clearing it first keeps
        // old rows out of this import.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        service = vbase::WeatherService::initWithCustomStorePath(folder / "CDmeteo4.sqlite");
        const std::string feed = weatherbench::feedText(weatherbench::firstLocationID());
        weatherbench::importAndWait(*service, pf::Data(feed.begin(), feed.end()), location);
        // Work the import left on the main loop is finished here, so that it does not run inside a
        // timed step.
        pf::RunLoop::main().runUntilIdle();
        app::ForecastStoryboard::registerScenes();
    }
    ~Fixture() { std::filesystem::remove_all(folder); }
};

// Maps a step to a triangle wave over the range. With a range of 233, step 25 gives 116.5, step 50
// the full 233, step 75 again 116.5 and step 99 gives 4.66, so the last step stops just short of
// the top.
double offsetAt(int step, double range) {
    const double along = step < kSteps / 2 ? step : kSteps - step;
    return range * along / (kSteps / 2);
}

// Scrolls `table` down and back in kSteps steps, snapshotting `root` at each; the bare drawing of
// what each step shows (gathered once, before timing) runs in the same iterations and is timed apart.
void scrollAndCompare(benchmark::State& state, pf::ui::View& root, pf::ui::TableView& table, int rows,
                      const std::string& name) {
    root.layoutIfNeeded();
    // Rows are taken as 60 points high: 15 rows in a table 667 high leave 900 - 667 = 233 to
    // scroll. Rows that all fit give 0, and every step then shows the same place.
    const double range = std::max(0.0, rows * 60.0 - table.bounds().height);
    std::vector<std::vector<barescreen::Item>> frames;
    for (int step = 0; step < kSteps; ++step) {
        table.setContentOffset({0, offsetAt(step, range)});
        frames.push_back(barescreen::gather(root));
    }
    // Gathering left the table at the offset of the last step; the timed run starts from the top.
    table.setContentOffset({0, 0});
    root.layoutIfNeeded();
    const pf::Size size = root.bounds().size();
    barescreen::Drawer drawer;
    std::optional<pf::Image> shot, bareShot;
    std::chrono::steady_clock::duration ours{}, bare{};
    double oursCpu = 0, bareCpu = 0;
    for (auto _ : state) {
        // Wall time and processor time are kept separately for each side, since work spread over
        // several threads can raise one without the other.
        const double cpuStart = barescreen::processSeconds();
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < kSteps; ++step) {
            table.setContentOffset({0, offsetAt(step, range)});
            root.layoutIfNeeded();
            shot = pf::ui::snapshot(root, kScale);
            benchmark::DoNotOptimize(shot);
        }
        const auto between = std::chrono::steady_clock::now();
        oursCpu += barescreen::processSeconds() - cpuStart;
        // The benchmark's own clock stops for the bare side, so the time it reports covers the
        // table side alone. The ratios come from the sums kept here.
        state.PauseTiming();
        const double bareCpuStart = barescreen::processSeconds();
        const auto bareStart = std::chrono::steady_clock::now();
        for (int step = 0; step < kSteps; ++step) {
            bareShot = drawer.draw(frames[static_cast<std::size_t>(step)], size, kScale);
            benchmark::DoNotOptimize(bareShot);
        }
        bare += std::chrono::steady_clock::now() - bareStart;
        bareCpu += barescreen::processSeconds() - bareCpuStart;
        state.ResumeTiming();
        ours += between - start;
    }
    table.setContentOffset({0, 0});
    // Both sides are divided by the same count, so this is total time over total time: 300 ms
    // against 200 ms gives 1.5, and a value above 1 means the table side is slower.
    state.counters["ratio_to_raw"] = nanosPerIteration(ours, state.iterations()) / nanosPerIteration(bare, state.iterations());
    state.counters["cpu_ratio"] = oursCpu / bareCpu;
    // The last step of both sides.
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    barescreen::writePictures(name, shot, bareShot);
    state.SetLabel("no goal set; ratio only");
}

void BM_DayScreenScroll(benchmark::State& state) {
    Fixture fixture;
    auto screen = pf::ui::Storyboard::named(app::ForecastStoryboard::kName)
                      ->instantiate<app::WeatherDayViewController>(app::WeatherDayViewController::kStoryboardIdentifier);
    screen->setLocation(fixture.location);
    screen->setSelectedDay(1);
    screen->setWs(fixture.service);
    auto window = std::make_shared<pf::ui::Window>(
        std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, kWidth, kHeight}, kScale, pf::EdgeInsets{20, 0, 0, 0}));
    window->setRootViewController(std::make_shared<pf::ui::NavigationController>(screen));
    window->makeKeyAndVisible();
    // Lets queued main loop work finish before hourData is read, because its size sets both the
    // scroll range and the reported row count.
    pf::RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    const int rows = static_cast<int>(screen->hourData().size());
    scrollAndCompare(state, *window, *screen->tableView, rows, "day-screen-scroll");
    state.counters["rows"] = rows;
    // Releases the window's hold on the controllers while the fixture and its service still exist.
    window->setRootViewController(nullptr);
}

void BM_DayRowsScroll(benchmark::State& state) {
    Fixture fixture;
    const auto days = fixture.service->weatherDataDaysForRange(
        vbase::OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(0, 15, *pf::TimeZone::named("Europe/Berlin")),
        fixture.location);
    Days source(days, fixture.location);
    // The table stands alone without a window, so it serves as both the root to snapshot and the
    // view to scroll.
    auto table = std::make_shared<pf::ui::TableView>(pf::Rect{0, 0, kWidth, kHeight});
    table->setRowHeight(app::WeatherDayCellView::cellHeight());
    table->registerCell(app::WeatherDayCellView::kReuseIdentifier,
                        [](const std::string& identifier) { return std::make_shared<app::WeatherDayCellView>(identifier); });
    table->setDataSource(&source);
    scrollAndCompare(state, *table, *table, static_cast<int>(days.size()), "day-rows-scroll");
    state.counters["rows"] = static_cast<double>(days.size());
    // Clears the table's pointer to source, which lives on this function's stack.
    table->setDataSource(nullptr);
}

}  // namespace

// Three iterations make 300 snapshots and 300 bare drawings. Fixing the count also keeps the
// library from calling the function repeatedly to find one, which would build and import a new
// fixture each time.
BENCHMARK(BM_DayScreenScroll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DayRowsScroll)->Unit(benchmark::kMillisecond)->Iterations(3);
