// The first picture of Berlin's wind page from a stored forecast: the page reads the observation,
// the outlook and the fifteen days, finds each day's top hour, lays out its rows (observation,
// hourly bars, wind days) and is drawn as a phone screen at scale 2. Beside it, in the same
// iterations: bare SQLite reading the same records (the page's rows, the bars' hours and the
// fifteen top hours, each a whole row as ours makes a whole record), and bare Cairo and Pango
// drawing what the page shows (see BareScreen.h) into a picture of the same size. Reports the
// ratio beside its goal.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/forecast/page/WeatherPageStoryboard.h"
#include "Veltrano/wind/page/WindStoryboard.h"
#include "Veltrano/wind/page/WindThemeLocationViewController.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/BareQueries.h"
#include "bench/BareScreen.h"
#include "bench/BenchFolder.h"
#include "bench/Median.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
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

struct World {
    fs::path sandbox = benchfolder::of("veltrano-wind-page-bench") / "sandbox";
    fs::path storePath = sandbox / "wind-page.sqlite";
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
        // The hourly bars read the shared service, as in the application: it holds the same feed.
        weatherbench::importAndWait(vbase::WeatherService::sharedManager(), pf::Data(text.begin(), text.end()), location);
        pf::RunLoop::main().runUntilIdle();
        store = app::DataStore::create({});
        app::WeatherPageStoryboard::registerScenes();
        app::WindStoryboard::registerScenes();
    }
    ~World() { fs::remove_all(sandbox); }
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

// A new page shown in a phone window, its data loaded and laid out.
struct ShownPage {
    std::shared_ptr<app::WindThemeLocationViewController> page;
    std::shared_ptr<pf::ui::Window> window;

    ShownPage(World& w, const std::shared_ptr<pf::ui::Screen>& screen)
        : page(pf::ui::Storyboard::named(app::ForecastStoryboard::kName)
                   ->instantiate<app::WindThemeLocationViewController>(
                       app::WindThemeLocationViewController::kStoryboardIdentifier)),
          window(std::make_shared<pf::ui::Window>(screen)) {
        page->setLocation(w.location);
        page->setStore(w.store);
        page->setWs(w.service);
        window->setRootViewController(page);
        page->loadData();
        window->layoutIfNeeded();
    }
    ~ShownPage() { window->setRootViewController(nullptr); }
    ShownPage(const ShownPage&) = delete;
    ShownPage& operator=(const ShownPage&) = delete;
};

// Each iteration makes a new page (so every read and every cell is the first), shows it in a
// phone window and takes the snapshot; the bare reading and drawing of what such a page shows run
// in the same iteration, starting as the new page does: without kept layouts, and with only the
// pictures converted that outlive a page (the named ones). The ratio is that of the medians.
void BM_WindPageFirstRender(benchmark::State& state) {
    World& w = world();
    barequeries::BareQueries bare(w.storePath);
    BareWindQueries bareWind(w.storePath);
    auto screen = std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, kWidth, kHeight}, kScale, pf::EdgeInsets{20, 0, 0, 0});
    // The pictures a second page shows again are the ones ours keeps converted between pages.
    const std::vector<barescreen::Item> items = barescreen::gatherScreen([&] {
        const ShownPage shown(w, screen);
        return barescreen::gather(*shown.window);
    });
    barescreen::Drawer drawer;
    const double now = pf::Date::now().timeIntervalSince1970();
    std::vector<double> ours, raw, oursCpu, rawCpu;
    std::optional<pf::Image> shot, bareShot;
    int rows = 0;
    for (auto _ : state) {
        const double bareCpuStart = barescreen::processSeconds();
        const auto bareStart = Clock::now();
        benchmark::DoNotOptimize(bare.run(w.location->uid()->integerValue(), now));
        benchmark::DoNotOptimize(bareWind.run(*w.location, now));
        drawer.forget();
        bareShot = drawer.draw(items, {kWidth, kHeight}, kScale);
        benchmark::DoNotOptimize(bareShot);
        const auto start = Clock::now();
        const double cpuStart = barescreen::processSeconds();
        auto shown = std::make_unique<ShownPage>(w, screen);
        shot = pf::ui::snapshot(*shown->window, kScale);
        benchmark::DoNotOptimize(shot);
        const auto end = Clock::now();
        const double cpuEnd = barescreen::processSeconds();
        rows = shown->page->tableView().numberOfRowsInSection(app::WindThemeLocationViewController::WindDaySection);
        shown.reset();
        raw.push_back(std::chrono::duration<double>(start - bareStart).count());
        ours.push_back(std::chrono::duration<double>(end - start).count());
        rawCpu.push_back(cpuStart - bareCpuStart);
        oursCpu.push_back(cpuEnd - cpuStart);
        state.SetIterationTime(ours.back());
    }
    if (rows == 0) state.SkipWithError("the page read no days");
    barescreen::writePictures("wind-page", shot, bareShot);
    state.counters["day_rows"] = rows;
    state.counters["bare_items"] = static_cast<double>(items.size());
    state.counters["kept_pictures"] = barescreen::sharedPictureCount(items);
    state.counters["ours_ms"] = 1e3 * median(ours);
    state.counters["bare_ms"] = 1e3 * median(raw);
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    state.counters["ratio_to_raw"] = median(ours) / median(raw);
    state.counters["cpu_ratio"] = median(oursCpu) / median(rawCpu);
    state.counters["goal"] = 1.5;
}

}  // namespace

BENCHMARK(BM_WindPageFirstRender)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
