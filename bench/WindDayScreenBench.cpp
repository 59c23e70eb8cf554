// The first picture of the wind day screen from a stored forecast: Berlin's day 1 read from the
// store (day records, the day's steps, the next night's steps, sun times), the panel filled, the
// hour rows made and the screen drawn as a phone screen at scale 2. Beside it, in the same
// iterations: bare SQLite reading the same rows and bare Cairo and Pango drawing what the screen
// shows (see BareScreen.h) into a picture of the same size and layout. Reports the ratio of the
// medians beside its goal.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/wind/day/WindDayViewController.h"
#include "Veltrano/wind/page/WindStoryboard.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/BareScreen.h"
#include "bench/BenchFolder.h"
#include "bench/Median.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace {

using benchsupport::median;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
constexpr int kDay = 1;

struct World {
    fs::path sandbox = benchfolder::of("veltrano-wind-day-bench") / "sandbox";
    fs::path storePath = sandbox / "wind-day.sqlite";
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
        app::WindStoryboard::registerScenes();
    }
    ~World() { fs::remove_all(sandbox); }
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
struct ShownDay {
    std::shared_ptr<app::WindDayViewController> day;
    std::shared_ptr<pf::ui::Window> window;

    ShownDay(World& w, const std::shared_ptr<pf::ui::Screen>& screen)
        : day(pf::ui::Storyboard::named(app::ForecastStoryboard::kName)
                  ->instantiate<app::WindDayViewController>(app::WindDayViewController::kStoryboardIdentifier)),
          window(std::make_shared<pf::ui::Window>(screen)) {
        day->setLocation(w.location);
        day->setSelectedDay(kDay);
        day->setWs(w.service);
        window->setRootViewController(std::make_shared<pf::ui::NavigationController>(day));
        window->layoutIfNeeded();
    }
    ~ShownDay() { window->setRootViewController(nullptr); }
    ShownDay(const ShownDay&) = delete;
    ShownDay& operator=(const ShownDay&) = delete;
};

// Each iteration makes a new screen (every read and every row the first), shows it and takes
// the snapshot; the bare reading and drawing run in the same iteration, keeping only what outlives
// a screen (the converted pixels of the pictures a second screen shows again).
void BM_WindDayScreenFirstRender(benchmark::State& state) {
    World& w = world();
    BareDayQueries bare(w.storePath);
    auto screen = std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, kWidth, kHeight}, kScale, pf::EdgeInsets{20, 0, 0, 0});
    // The pictures a second page shows again are the ones ours keeps converted between pages.
    const std::vector<barescreen::Item> items = barescreen::gatherScreen([&] {
        const ShownDay shown(w, screen);
        return barescreen::gather(*shown.window);
    });
    barescreen::Drawer drawer;
    std::vector<double> ours, raw, oursCpu, rawCpu;
    std::optional<pf::Image> shot, bareShot;
    std::size_t hours = 0;
    int bareRows = 0;
    for (auto _ : state) {
        const double bareCpuStart = barescreen::processSeconds();
        const auto bareStart = Clock::now();
        bareRows = bare.run(*w.location);
        drawer.forget();
        bareShot = drawer.draw(items, {kWidth, kHeight}, kScale);
        benchmark::DoNotOptimize(bareShot);
        const auto start = Clock::now();
        const double cpuStart = barescreen::processSeconds();
        auto shown = std::make_unique<ShownDay>(w, screen);
        shot = pf::ui::snapshot(*shown->window, kScale);
        benchmark::DoNotOptimize(shot);
        const auto end = Clock::now();
        const double cpuEnd = barescreen::processSeconds();
        hours = shown->day->hourData().size();
        shown.reset();
        raw.push_back(std::chrono::duration<double>(start - bareStart).count());
        ours.push_back(std::chrono::duration<double>(end - start).count());
        rawCpu.push_back(cpuStart - bareCpuStart);
        oursCpu.push_back(cpuEnd - cpuStart);
        state.SetIterationTime(ours.back());
    }
    if (hours == 0) state.SkipWithError("the screen read no hours");
    barescreen::writePictures("wind-day", shot, bareShot);
    state.counters["hour_rows"] = static_cast<double>(hours);
    state.counters["bare_rows"] = bareRows;
    state.counters["bare_items"] = static_cast<double>(items.size());
    state.counters["kept_pictures"] = barescreen::sharedPictureCount(items);
    state.counters["ours_ms"] = 1e3 * median(ours);
    state.counters["bare_ms"] = 1e3 * median(raw);
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    state.counters["median_ms"] = 1e3 * median(ours);
    state.counters["bare_median_ms"] = 1e3 * median(raw);
    state.counters["ratio_to_raw"] = median(ours) / median(raw);
    state.counters["cpu_ratio"] = median(oursCpu) / median(rawCpu);
    state.counters["goal"] = 1.5;
}

}  // namespace

BENCHMARK(BM_WindDayScreenFirstRender)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
