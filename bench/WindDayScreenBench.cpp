// The first picture of the wind day screen from a stored forecast: Berlin's day 1 read from the
// store (day records, the day's steps, the next night's steps, sun times), the panel filled, the
// hour rows made and the screen drawn as a phone screen at scale 2. Beside it, in the same
// iterations: bare SQLite reading the same rows and bare Cairo and Pango drawing what the screen
// shows (see BareScreen.h) into a picture of the same size and layout. Reports the ratio of the
// medians beside its goal.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "Veltrano/wind/day/WindDayViewController.h"
#include "Veltrano/wind/page/WindStoryboard.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "bench/BareScreen.h"
#include "bench/ScreenBench.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/controller/NavigationController.h"

namespace {

using namespace screenbench;

constexpr int kDay = 1;

struct World : StoredForecast {
    World() : StoredForecast("veltrano-wind-day-bench", "wind-day.sqlite") { app::WindStoryboard::registerScenes(); }
};

World& world() {
    static World made;
    return made;
}

// The screen's reads as plain queries: the day records lined up with 00:00 GMT, the local day's
// steps and the next local day's.
class BareDayQueries {
public:
    explicit BareDayQueries(const fs::path& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db_, "SELECT * FROM WSDay WHERE uid = ? AND date BETWEEN ? AND ? ORDER BY date", -1, &days_, nullptr);
        sqlite3_prepare_v2(db_, "SELECT * FROM WSHour WHERE uid = ? AND date BETWEEN ? AND ? ORDER BY date", -1, &hours_, nullptr);
    }
    ~BareDayQueries() {
        sqlite3_finalize(days_);
        sqlite3_finalize(hours_);
        sqlite3_close(db_);
    }
    BareDayQueries(const BareDayQueries&) = delete;
    BareDayQueries& operator=(const BareDayQueries&) = delete;

    int run(const vbase::LocationResult& location) {
        const auto zone = pf::TimeZone::named(location.timezone().value_or("")).value_or(pf::TimeZone::defaultTimeZone());
        const auto days = vbase::OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(kDay, kDay + 1, zone);
        const auto hours = vbase::OVTimeRange::localTimeRangeFromDay(kDay, kDay + 1, location);
        const auto next = vbase::OVTimeRange::localTimeRangeFromDay(kDay + 1, kDay + 2, location);
        const std::int64_t uid = location.uid()->integerValue();
        return read(days_, uid, days) + read(hours_, uid, hours) + read(hours_, uid, next);
    }

private:
    static int read(sqlite3_stmt* statement, std::int64_t uid, const vbase::OVTimeRange& range) {
        sqlite3_bind_int64(statement, 1, uid);
        sqlite3_bind_double(statement, 2, range.startDtg()->timeIntervalSince1970());
        sqlite3_bind_double(statement, 3, range.endDtg()->timeIntervalSince1970());
        int rows = 0;
        double sum = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) sum += sqlite3_column_double(statement, i);
        }
        benchmark::DoNotOptimize(sum);
        sqlite3_reset(statement);
        return rows;
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* days_ = nullptr;
    sqlite3_stmt* hours_ = nullptr;
};

// A new day screen shown in a phone window under its navigation bar, loaded and laid out.
struct ShownDay : ShownScreen<app::WindDayViewController> {
    ShownDay(World& w, const std::shared_ptr<pf::ui::Screen>& screen)
        : ShownScreen(app::ForecastStoryboard::kName, app::WindDayViewController::kStoryboardIdentifier, screen) {
        controller->setLocation(w.location);
        controller->setSelectedDay(kDay);
        controller->setWs(w.service);
        window->setRootViewController(std::make_shared<pf::ui::NavigationController>(controller));
        window->layoutIfNeeded();
    }
};

// Each iteration makes a new screen (every read and every row the first), shows it and takes
// the snapshot; the bare reading and drawing run in the same iteration, keeping only what outlives
// a screen (the converted pixels of the pictures a second screen shows again).
void BM_WindDayScreenFirstRender(benchmark::State& state) {
    World& w = world();
    BareDayQueries bare(w.storePath);
    const auto screen = phoneScreen();
    // The pictures a second page shows again are the ones ours keeps converted between pages.
    const std::vector<barescreen::Item> items = gatherShown<ShownDay>(w, screen);
    FirstRender render;
    std::size_t hours = 0;
    int bareRows = 0;
    for (auto _ : state) {
        const auto reads = [&] { bareRows = bare.run(*w.location); };
        const auto shown = render.iteration(state, items, reads, [&] { return std::make_unique<ShownDay>(w, screen); });
        hours = shown->controller->hourData().size();
    }
    if (hours == 0) state.SkipWithError("the screen read no hours");
    comparePictures(state, "wind-day", render.shot(), render.bareShot());
    state.counters["hour_rows"] = static_cast<double>(hours);
    state.counters["bare_rows"] = bareRows;
    reportItems(state, items);
    reportTimes(state, render.timings());
    state.counters["median_ms"] = 1e3 * render.timings().ours();
    state.counters["bare_median_ms"] = 1e3 * render.timings().bare();
    state.counters["goal"] = 1.5;
}

}  // namespace

BENCHMARK(BM_WindDayScreenFirstRender)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
