// Swipes across five stored places in the weather tab: each iteration shows a new page view in a
// phone window and swipes from the first place to the last (the making pass: every page is new)
// and back (the cached pass: every page comes from the page cache), each page shown, laid out and
// taken as a snapshot. Beside it, in the same iterations: bare SQLite reading the same records of
// the five places on the making pass (a cached page keeps its records), and on both passes the
// page's weather text from the mapping database, as ours looks it up whenever a page is shown (the
// statements our passes run are counted and printed); bare Cairo and Pango drawing a page as the
// tab shows it (see BareScreen.h), and the shared suite's file written durably as ours keeps it
// (each swipe mirrors the place there), once per page shown. Goal: each pass at most 1.5 times
// its bare side; both ratios printed.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/favourites/FavoritesManager.h"
#include "Veltrano/forecast/page/WeatherViewController.h"
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "VeltranoBaseFramework/data/meteodb/MeteoDB.h"
#include "bench/BareDurableWrite.h"
#include "bench/BareQueries.h"
#include "bench/BareScreen.h"
#include "bench/ScreenBench.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/render/Snapshot.h"

namespace {

using namespace screenbench;
using Direction = pf::ui::PageViewController::NavigationDirection;

constexpr int kPlaces = 5;
constexpr double kGoal = 1.5;

struct World : Sandbox {
    std::vector<std::shared_ptr<vbase::LocationResult>> places;
    std::shared_ptr<app::DataStore> store;

    World() : Sandbox("veltrano-tab-swipe-bench") {
        auto& service = vbase::WeatherService::sharedManager();
        pf::Array favorites;
        for (int k = 0; k < kPlaces; ++k) {
            const std::int64_t uid = weatherbench::firstLocationID() + k;
            auto place = weatherbench::locationOf(uid);
            place->setName("Place " + std::to_string(k + 1));
            const std::string text = weatherbench::feedText(uid);
            weatherbench::importAndWait(service, pf::Data(text.begin(), text.end()), place);
            favorites.emplace_back(place->asDict());
            places.push_back(place);
        }
        pf::RunLoop::main().runUntilIdle();
        store = app::DataStore::create({});
        store->favoritesManager().setFavorites(favorites);
        app::AppComposition::registerWeatherTab();
    }
};

// Statements SQLite has begun on any connection of the process opened after the first call of
// world(), counted to show what each of our passes reads.
std::atomic<long> statements{0};

int countStatement(unsigned, void*, void*, void*) {
    statements.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

int traceConnection(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, countStatement, nullptr);
    return SQLITE_OK;
}

World& world() {
    static World made = [] {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceConnection));
        return World();
    }();
    return made;
}

// The weather text a page looks up in the mapping database each time it is shown (a cached page
// too), as one bare query of the same row: by the place's newest cloud cover and weather code.
class BareWeatherText {
public:
    BareWeatherText(const fs::path& mapping, const fs::path& store) {
        sqlite3_open_v2(mapping.c_str(), &mapping_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(mapping_, "SELECT * from t_list_mapping where id_map =? and n = ? and ww = ? limit 1", -1, &text_,
                           nullptr);
        sqlite3_open_v2(store.c_str(), &store_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(store_, "SELECT n, ww FROM WSObs WHERE uid = ? ORDER BY date DESC LIMIT 1", -1, &newest_, nullptr);
    }
    ~BareWeatherText() {
        sqlite3_finalize(text_);
        sqlite3_finalize(newest_);
        sqlite3_close(mapping_);
        sqlite3_close(store_);
    }
    BareWeatherText(const BareWeatherText&) = delete;
    BareWeatherText& operator=(const BareWeatherText&) = delete;

    // The cloud cover and weather code the text of `uid` is looked up by (read before timing).
    std::pair<int, int> codesOf(std::int64_t uid) {
        sqlite3_bind_int64(newest_, 1, uid);
        std::pair<int, int> codes{0, 0};
        if (sqlite3_step(newest_) == SQLITE_ROW) codes = {sqlite3_column_int(newest_, 0), sqlite3_column_int(newest_, 1)};
        sqlite3_reset(newest_);
        return codes;
    }

    std::string text(const std::pair<int, int>& codes) {
        sqlite3_bind_int(text_, 1, 2910);
        sqlite3_bind_int(text_, 2, codes.first);
        sqlite3_bind_int(text_, 3, codes.second);
        std::string found;
        if (sqlite3_step(text_) == SQLITE_ROW) {
            if (const unsigned char* column = sqlite3_column_text(text_, 3)) found = reinterpret_cast<const char*>(column);
        }
        sqlite3_reset(text_);
        return found;
    }

private:
    sqlite3* mapping_ = nullptr;
    sqlite3* store_ = nullptr;
    sqlite3_stmt* text_ = nullptr;
    sqlite3_stmt* newest_ = nullptr;
};

// A new page view on the first place, shown in a phone window.
struct ShownTab : ShownScreen<app::WeatherPageViewController> {
    ShownTab(World& w, const std::shared_ptr<pf::ui::Screen>& screen)
        : ShownScreen(app::ForecastStoryboard::kName, app::WeatherPageViewController::kStoryboardIdentifier, screen) {
        w.store->setCityObject(w.places.front());
        controller->setStore(w.store);
        controller->setNeighbours({});
        window->setRootViewController(std::make_shared<pf::ui::NavigationController>(controller));
        window->makeKeyAndVisible();
        settle();
        // A tab that is shown is drawn: its first page has laid its texts out before any swipe, as
        // every page the bare side draws has.
        benchmark::DoNotOptimize(pf::ui::snapshot(*window, kScale));
    }

    void settle() const {
        pf::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
    }
    // Swipes `times` pages that way, each page laid out and taken; answers the pages reached.
    int pass(Direction direction, int times, std::optional<pf::Image>& shot) const {
        int reached = 0;
        for (int i = 0; i < times; ++i) {
            if (!controller->swipe(direction)) break;
            settle();
            shot = pf::ui::snapshot(*window, kScale);
            benchmark::DoNotOptimize(shot);
            ++reached;
        }
        return reached;
    }
};

void BM_WeatherTabSwipe(benchmark::State& state) {
    World& w = world();
    barequeries::BareQueries bare(vbase::WeatherService::sharedManager().persistentStorePath());
    const auto screen = phoneScreen();
    const std::vector<barescreen::Item> items = gatherShown<ShownTab>(w, screen);
    // The suite's file as a swipe leaves it: the bare side writes these bytes once per page shown.
    const fs::path suiteFile = pf::UserDefaults::fileForSuite(app::keys::kGroupSuite);
    const auto suiteBytes = pf::FileManager::defaultManager().readFile(suiteFile);
    const std::vector<std::uint8_t> suite = suiteBytes ? std::vector<std::uint8_t>(suiteBytes->begin(), suiteBytes->end())
                                                       : std::vector<std::uint8_t>{};
    const fs::path bareSuiteFile = w.sandbox / "bare-suite.plist";
    barescreen::Drawer drawer;
    const double now = pf::Date::now().timeIntervalSince1970();
    BareWeatherText bareText(vbase::MeteoDB::sharedManager().databasePath(),
                             vbase::WeatherService::sharedManager().persistentStorePath());
    std::vector<std::pair<int, int>> codes;
    for (const auto& place : w.places) codes.push_back(bareText.codesOf(place->uid()->integerValue()));
    // The bare side of one pass, once per page shown: the page's weather text looked up, the suite
    // written and a page drawn, and on the making pass each place's records read (a cached page
    // keeps its records).
    std::optional<pf::Image> bareShot;
    const auto barePass = [&](bool fresh) {
        for (std::size_t k = 1; k < static_cast<std::size_t>(kPlaces); ++k) {
            if (fresh) benchmark::DoNotOptimize(bare.run(w.places[k]->uid()->integerValue(), now));
            benchmark::DoNotOptimize(bareText.text(codes[k]));
            barefiles::durableWrite(bareSuiteFile, suite);
            if (fresh) drawer.forget();
            bareShot = drawer.draw(items, {kWidth, kHeight}, kScale);
            benchmark::DoNotOptimize(bareShot);
        }
    };
    Timings making, cached;
    std::optional<pf::Image> shot;
    int reached = 0;
    long makingStatements = 0, cachedStatements = 0;
    for (auto _ : state) {
        const Spent bareMaking = spent([&] { barePass(true); });
        const Spent bareCached = spent([&] { barePass(false); });
        auto shown = std::make_unique<ShownTab>(w, screen);
        statements = 0;
        const Spent oursMaking = spent([&] { reached = shown->pass(Direction::Forward, kPlaces - 1, shot); });
        makingStatements = statements.exchange(0);
        const Spent oursCached = spent([&] { reached += shown->pass(Direction::Reverse, kPlaces - 1, shot); });
        cachedStatements = statements.exchange(0);
        shown.reset();
        state.SetIterationTime(making.add(oursMaking, bareMaking) + cached.add(oursCached, bareCached));
    }
    if (reached != 2 * (kPlaces - 1)) state.SkipWithError("the tab did not reach every place");
    if (suite.empty()) state.SkipWithError("the shared suite was never written");
    barescreen::writePictures("weather-tab-swipe", shot, bareShot);
    state.counters["pages_shown"] = reached;
    // What our passes asked of SQLite, per page: the bare side runs four queries for a made page
    // (three for its records, one for its weather text) and one for a cached page.
    state.counters["making_statements_per_page"] = static_cast<double>(makingStatements) / (kPlaces - 1);
    state.counters["cached_statements_per_page"] = static_cast<double>(cachedStatements) / (kPlaces - 1);
    state.counters["making_ratio"] = making.ratio();
    state.counters["cached_ratio"] = cached.ratio();
    // Beside the wall ratios, which on a busy machine also count waits for a core and the disk.
    state.counters["making_cpu_ratio"] = making.cpuRatio();
    state.counters["cached_cpu_ratio"] = cached.cpuRatio();
    state.counters["goal"] = kGoal;
    state.SetLabel("goal: each pass at most 1.5x its bare side");
}

}  // namespace

BENCHMARK(BM_WeatherTabSwipe)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
