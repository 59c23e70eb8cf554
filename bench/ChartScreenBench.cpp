// Berlin's chart screen rebuilt from a stored forecast and drawn as a phone screen at scale 2:
// the screen reads the hours and days, builds the series and every row, and the snapshot draws
// what is in view. Beside it, in the same iterations: bare SQLite reading the same hours and days
// from the same file, and bare Cairo and Pango drawing what the screen shows (its labels, symbols,
// fills, arrows and the charts' drawings, see BareScreen.h) into a picture of the same size.
// Reports the ratio beside its goal.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "Veltrano/wind/charts/ChartStoryboard.h"
#include "Veltrano/wind/charts/screen/OVChartViewController.h"
#include "bench/BareScreen.h"
#include "bench/ScreenBench.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/render/Snapshot.h"

namespace {

using namespace screenbench;

constexpr double kGoal = 1.5;

struct World : StoredForecast {
    World() : StoredForecast("veltrano-chart-screen-bench", "charts.sqlite") { app::ChartStoryboard::registerScenes(); }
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
struct ShownChart : ShownScreen<app::OVChartViewController> {
    ShownChart(World& w, const std::shared_ptr<pf::ui::Screen>& screen)
        : ShownScreen(app::ChartStoryboard::kName, app::OVChartViewController::kStoryboardIdentifier, screen) {
        controller->setWs(w.service);
        controller->setCurrentLocation(w.location);
        window->setRootViewController(std::make_shared<pf::ui::NavigationController>(controller));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
};

// The screen is made once, as the tab's is; each iteration rebuilds it (every appearance does on a
// phone) and takes the snapshot, and the bare side reads and draws the same in the same iteration.
void BM_ChartScreenRebuild(benchmark::State& state) {
    World& w = world();
    BareChartQueries bare(w.storePath);
    ShownChart shown(w, phoneScreen());
    const auto rebuild = [&] {
        shown.controller->createChart();
        shown.window->layoutIfNeeded();
    };
    // Pictures the rebuilt screen shows again keep their converted pixels on our side.
    const std::vector<barescreen::Item> items = barescreen::gatherScreen([&] {
        rebuild();
        return barescreen::gather(*shown.window);
    });
    barescreen::Drawer drawer;
    const double now = pf::Date::now().timeIntervalSince1970();
    const std::int64_t uid = w.location->uid()->integerValue();
    Timings timings;
    std::optional<pf::Image> shot, bareShot;
    int bareRows = 0;
    for (auto _ : state) {
        const Spent bareSpent = spent([&] {
            bareRows = bare.run(uid, now - 86400, now + 16 * 86400.0);
            bareShot = drawAfresh(drawer, items);
        });
        const Spent oursSpent = spent([&] {
            rebuild();
            shot = pf::ui::snapshot(*shown.window, kScale);
            benchmark::DoNotOptimize(shot);
        });
        state.SetIterationTime(timings.add(oursSpent, bareSpent));
    }
    if (shown.controller->dayData().empty()) state.SkipWithError("the chart read no days");
    comparePictures(state, "chart-screen", shot, bareShot);
    state.counters["days"] = static_cast<double>(shown.controller->dayData().size());
    state.counters["bare_rows"] = bareRows;
    reportItems(state, items);
    state.counters["ours_ms"] = 1e3 * timings.ours();
    state.counters["bare_ms"] = 1e3 * timings.bare();
    state.counters["ratio_to_raw"] = timings.ratio();
    state.counters["goal"] = kGoal;
}

}  // namespace

BENCHMARK(BM_ChartScreenRebuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
