// Berlin's chart screen rebuilt from a stored forecast and drawn as a phone screen at scale 2:
// the screen reads the hours and days, builds the series and every row, and the snapshot draws
// what is in view. Beside it, in the same iterations: bare SQLite reading the same hours and days
// from the same file, and bare Cairo and Pango drawing what the screen shows (its labels, symbols,
// fills, arrows and the charts' drawings, see BareScreen.h) into a picture of the same size.
// Reports the ratio beside its goal.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/wind/charts/ChartStoryboard.h"
#include "Veltrano/wind/charts/screen/OVChartViewController.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/BareScreen.h"
#include "bench/BenchFolder.h"
#include "bench/Median.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace {

using benchsupport::median;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
constexpr double kGoal = 1.5;

struct World {
    fs::path sandbox = benchfolder::of("veltrano-chart-screen-bench") / "sandbox";
    fs::path storePath = sandbox / "charts.sqlite";
    std::shared_ptr<vbase::WeatherService> service;
    std::shared_ptr<app::DataStore> store;
    std::shared_ptr<vbase::LocationResult> location = weatherbench::locationOf(weatherbench::firstLocationID());

    World() {
        pf::RunLoop::main();
        fs::remove_all(sandbox);
        fs::create_directories(sandbox);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(sandbox);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        service = vbase::WeatherService::initWithCustomStorePath(storePath);
        const std::string text = weatherbench::feedText(weatherbench::firstLocationID());
        weatherbench::importAndWait(*service, pf::Data(text.begin(), text.end()), location);
        pf::RunLoop::main().runUntilIdle();
        store = app::DataStore::create({});
        app::ChartStoryboard::registerScenes();
    }
    ~World() { fs::remove_all(sandbox); }
};

World& world() {
    static World made;
    return made;
}

// The hours and days the screen asks for, read with bare SQLite.
class BareChartQueries {
public:
    explicit BareChartQueries(const fs::path& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db_, "SELECT * FROM WSHour WHERE uid = ? AND date BETWEEN ? AND ? ORDER BY date LIMIT 360", -1, &hours_,
                           nullptr);
        sqlite3_prepare_v2(db_, "SELECT * FROM WSDay WHERE uid = ? AND date BETWEEN ? AND ? ORDER BY date LIMIT 15", -1, &days_,
                           nullptr);
    }
    ~BareChartQueries() {
        sqlite3_finalize(hours_);
        sqlite3_finalize(days_);
        sqlite3_close(db_);
    }
    BareChartQueries(const BareChartQueries&) = delete;
    BareChartQueries& operator=(const BareChartQueries&) = delete;

    int run(std::int64_t uid, double from, double to) {
        int rows = 0;
        for (sqlite3_stmt* statement : {hours_, days_}) {
            sqlite3_bind_int64(statement, 1, uid);
            sqlite3_bind_double(statement, 2, from);
            sqlite3_bind_double(statement, 3, to);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(statement); ++i) benchmark::DoNotOptimize(sqlite3_column_double(statement, i));
                ++rows;
            }
            sqlite3_reset(statement);
        }
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* hours_ = nullptr;
    sqlite3_stmt* days_ = nullptr;
};

// A chart screen in a phone window's navigation controller, rebuilt and laid out; the charts in
// view draw directly, those below render on a worker once they are drawn.
struct ShownChart {
    std::shared_ptr<app::OVChartViewController> chart;
    std::shared_ptr<pf::ui::Window> window;

    ShownChart(World& w, const std::shared_ptr<pf::ui::Screen>& screen)
        : chart(pf::ui::Storyboard::named(app::ChartStoryboard::kName)
                    ->instantiate<app::OVChartViewController>(app::OVChartViewController::kStoryboardIdentifier)),
          window(std::make_shared<pf::ui::Window>(screen)) {
        chart->setWs(w.service);
        chart->setCurrentLocation(w.location);
        window->setRootViewController(std::make_shared<pf::ui::NavigationController>(chart));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    ~ShownChart() { window->setRootViewController(nullptr); }
    ShownChart(const ShownChart&) = delete;
    ShownChart& operator=(const ShownChart&) = delete;
};

// The screen is made once, as the tab's is; each iteration rebuilds it (every appearance does on a
// phone) and takes the snapshot, and the bare side reads and draws the same in the same iteration.
void BM_ChartScreenRebuild(benchmark::State& state) {
    World& w = world();
    BareChartQueries bare(w.storePath);
    auto screen = std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, kWidth, kHeight}, kScale, pf::EdgeInsets{20, 0, 0, 0});
    ShownChart shown(w, screen);
    // Pictures the rebuilt screen shows again keep their converted pixels on our side.
    const std::vector<barescreen::Item> items = barescreen::gatherScreen([&] {
        shown.chart->createChart();
        shown.window->layoutIfNeeded();
        return barescreen::gather(*shown.window);
    });
    barescreen::Drawer drawer;
    const double now = pf::Date::now().timeIntervalSince1970();
    const std::int64_t uid = w.location->uid()->integerValue();
    std::vector<double> ours, raw;
    std::optional<pf::Image> shot, bareShot;
    int bareRows = 0;
    for (auto _ : state) {
        const auto bareStart = Clock::now();
        bareRows = bare.run(uid, now - 86400, now + 16 * 86400.0);
        drawer.forget();
        bareShot = drawer.draw(items, {kWidth, kHeight}, kScale);
        benchmark::DoNotOptimize(bareShot);
        const auto start = Clock::now();
        shown.chart->createChart();
        shown.window->layoutIfNeeded();
        shot = pf::ui::snapshot(*shown.window, kScale);
        benchmark::DoNotOptimize(shot);
        const auto end = Clock::now();
        raw.push_back(std::chrono::duration<double>(start - bareStart).count());
        ours.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(ours.back());
    }
    if (shown.chart->dayData().empty()) state.SkipWithError("the chart read no days");
    barescreen::writePictures("chart-screen", shot, bareShot);
    state.counters["days"] = static_cast<double>(shown.chart->dayData().size());
    state.counters["bare_rows"] = bareRows;
    state.counters["bare_items"] = static_cast<double>(items.size());
    state.counters["kept_pictures"] = barescreen::sharedPictureCount(items);
    state.counters["ours_ms"] = 1e3 * median(ours);
    state.counters["bare_ms"] = 1e3 * median(raw);
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    state.counters["ratio_to_raw"] = median(ours) / median(raw);
    state.counters["goal"] = kGoal;
}

}  // namespace

BENCHMARK(BM_ChartScreenRebuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
