// The first picture of Berlin's wind page from a stored forecast: the page reads the observation,
// the outlook and the fifteen days, finds each day's top hour, lays out its rows (observation,
// hourly bars, wind days) and is drawn as a phone screen at scale 2. Beside it, in the same
// iterations: bare SQLite reading the same records (the page's rows, the bars' hours and the
// fifteen top hours, each a whole row as ours makes a whole record), and bare Cairo and Pango
// drawing what the page shows (see BareScreen.h) into a picture of the same size. Reports the
// ratio beside its goal.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "Veltrano/forecast/page/WeatherPageStoryboard.h"
#include "Veltrano/wind/page/WindStoryboard.h"
#include "Veltrano/wind/page/WindThemeLocationViewController.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "bench/BareQueries.h"
#include "bench/BareScreen.h"
#include "bench/ScreenBench.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/table/TableView.h"

namespace {

using namespace screenbench;

struct World : StoredForecast {
    // The hourly bars read the shared service, as in the application: it holds the same feed.
    World() : StoredForecast("veltrano-wind-page-bench", "wind-page.sqlite", Shared::AlsoImported) {
        app::WeatherPageStoryboard::registerScenes();
        app::WindStoryboard::registerScenes();
    }
};

World& world() {
    static World made;
    return made;
}

// The top hour of each of the fifteen local days and the bars' next hours, whole rows.
class BareWindQueries {
public:
    explicit BareWindQueries(const fs::path& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db_,
                           "SELECT * FROM WSHour WHERE uid = ? AND date > ? AND date <= ? "
                           "ORDER BY COALESCE(ff, 0) DESC, date ASC LIMIT 1",
                           -1, &top_, nullptr);
        sqlite3_prepare_v2(db_, "SELECT * FROM WSHour WHERE uid = ? AND date BETWEEN ? AND ? ORDER BY date", -1, &bars_, nullptr);
    }
    ~BareWindQueries() {
        sqlite3_finalize(top_);
        sqlite3_finalize(bars_);
        sqlite3_close(db_);
    }
    BareWindQueries(const BareWindQueries&) = delete;
    BareWindQueries& operator=(const BareWindQueries&) = delete;

    int run(const vbase::LocationResult& location, double now) {
        const std::int64_t uid = location.uid()->integerValue();
        int rows = readAll(bars_, uid, now, now + 8 * 3600.0);
        for (int day = 0; day < 15; ++day) {
            const auto range = vbase::OVTimeRange::localTimeRangeFromDay(day, day + 1, location);
            rows += readAll(top_, uid, range.startDtg()->timeIntervalSince1970(), range.endDtg()->timeIntervalSince1970());
        }
        return rows;
    }

private:
    static int readAll(sqlite3_stmt* statement, std::int64_t uid, double from, double to) {
        sqlite3_bind_int64(statement, 1, uid);
        sqlite3_bind_double(statement, 2, from);
        sqlite3_bind_double(statement, 3, to);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i) benchmark::DoNotOptimize(sqlite3_column_double(statement, i));
            ++rows;
        }
        sqlite3_reset(statement);
        return rows;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* top_ = nullptr;
    sqlite3_stmt* bars_ = nullptr;
};

using ShownWindPage = ShownPage<app::WindThemeLocationViewController>;

// As the weather page's: each iteration makes a new page (every read and every cell the first) and
// takes the snapshot, the bare side reading and drawing in the same iteration from nothing kept but
// the pictures that outlive a page.
void BM_WindPageFirstRender(benchmark::State& state) {
    World& w = world();
    barequeries::BareQueries bare(w.storePath);
    BareWindQueries bareWind(w.storePath);
    const auto screen = phoneScreen();
    // The pictures a second page shows again are the ones ours keeps converted between pages.
    const std::vector<barescreen::Item> items = gatherShown<ShownWindPage>(w, screen);
    const double now = pf::Date::now().timeIntervalSince1970();
    FirstRender render;
    int rows = 0;
    for (auto _ : state) {
        const auto reads = [&] {
            benchmark::DoNotOptimize(bare.run(w.location->uid()->integerValue(), now));
            benchmark::DoNotOptimize(bareWind.run(*w.location, now));
        };
        const auto shown = render.iteration(state, items, reads, [&] { return std::make_unique<ShownWindPage>(w, screen); });
        rows = shown->controller->tableView().numberOfRowsInSection(app::WindThemeLocationViewController::WindDaySection);
    }
    if (rows == 0) state.SkipWithError("the page read no days");
    comparePictures(state, "wind-page", render.shot(), render.bareShot());
    state.counters["day_rows"] = rows;
    reportItems(state, items);
    reportTimes(state, render.timings());
    state.counters["goal"] = 1.5;
}

}  // namespace

BENCHMARK(BM_WindPageFirstRender)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
