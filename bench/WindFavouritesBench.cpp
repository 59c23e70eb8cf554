// The first picture of the favourites list in the wind look: 30 favourites, each with stored
// observations, read from the store, each a wind row (name, region and a wind box of the newest
// observation: numbers in the user's unit, colour bars, sector, arrow and time in the place's
// zone), laid out in one tall window (so every row is drawn) and snapshot at scale 2. Beside it,
// in the same iterations: a bare SQLite query of the same 30 places' newest observations, and bare
// Cairo and Pango drawing of what the list shows (see BareScreen.h) into a picture of the same
// size. Goal: at most 1.5 times the bare side.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/favourites/list/OVFavoritesViewController.h"
#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/store/AppSettings.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/favourites/WindThemeFavoriteCell.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/BareScreen.h"
#include "bench/FavouritesListBench.h"
#include "bench/BenchFolder.h"
#include "bench/Median.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace {

using benchsupport::median;
using favouritesbench::BareObservations;
using favouritesbench::ShownList;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kWidth = 375;
constexpr double kScale = 2;
constexpr double kGoal = 1.5;
constexpr int kFavourites = 30;
constexpr std::int64_t kFirstUid = 2900000;

// Tall enough for the navigation bar, the header, every row and the toolbar.
double screenHeight() {
    return 20 + 44 + app::OVTableSectionView::height() + kFavourites * app::WindThemeFavoriteCell::cellHeight() +
           pf::ui::Toolbar::kHeight;
}

std::shared_ptr<vbase::LocationResult> place(std::int64_t uid, int index) {
    auto location = weatherbench::locationOf(uid);
    location->setName("Ortschaft " + std::to_string(index));
    location->setProvinceName(index % 2 ? std::string("Brandenburg") : std::string());
    location->setCountryName(std::string("Germany"));
    location->setCountry(49);
    return location;
}

struct World {
    fs::path sandbox = benchfolder::of("veltrano-wind-favourites-bench") / "sandbox";
    std::shared_ptr<app::DataStore> store;
    std::vector<std::int64_t> uids;

    World() {
        pf::RunLoop::main();
        fs::remove_all(sandbox);
        fs::create_directories(sandbox);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(sandbox);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        environment.setMainBundleIdentifier("de.orvenna.veltrano");
        auto& service = vbase::WeatherService::sharedManager();
        for (int i = 1; i <= kFavourites; ++i) {
            const std::int64_t uid = kFirstUid + i;
            const std::string text = weatherbench::feedText(uid);
            weatherbench::importAndWait(service, pf::Data(text.begin(), text.end()), place(uid, i));
            uids.push_back(uid);
        }
        pf::RunLoop::main().runUntilIdle();
        // No warning requests: the rows' badges stay hidden, as with warnings turned off; no
        // "My Location" row: the list is the 30 favourites alone.
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.setBool(true, app::keys::kAlertsDisabled);
        defaults.setBool(false, app::keys::kEnableSmartFavorite);
        defaults.setObject(pf::Value(std::string(app::keys::kThemeWind)), app::keys::kLastTheme);
        store = app::DataStore::create({});
        pf::Array favourites;
        for (int i = 1; i <= kFavourites; ++i) favourites.push_back(place(kFirstUid + i, i)->asDict());
        store->favoritesManager().setFavorites(favourites);
        pf::RunLoop::main().runUntilIdle();
        app::FavouritesScreens::registerInterface(app::AppSettings{});
    }
    ~World() { fs::remove_all(sandbox); }

    fs::path storeFile() const {
        for (const auto& entry : fs::recursive_directory_iterator(sandbox))
            if (entry.path().filename() == "CDmeteo4.sqlite") return entry.path();
        return {};
    }
};

World& world() {
    static World made;
    return made;
}


int windRows(app::OVFavoritesViewController& list) {
    int rows = 0;
    for (const auto& indexPath : list.tableView().indexPathsForVisibleRows()) {
        rows += dynamic_cast<app::WindThemeFavoriteCell*>(list.tableView().cellForRowAtIndexPath(indexPath).get()) != nullptr;
    }
    return rows;
}

// Each iteration makes a new list (every read and every row the first), shows it and takes the
// snapshot; the bare reading and drawing run in the same iteration, from nothing kept but the
// pictures that outlive a list on our side too, and the ratio is that of the medians.
void BM_WindFavouritesFirstRender(benchmark::State& state) {
    World& w = world();
    BareObservations bare(w.storeFile());
    auto screen =
        std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, kWidth, screenHeight()}, kScale, pf::EdgeInsets{20, 0, 0, 0});
    std::vector<barescreen::Item> items;
    int shownRows = 0;
    {
        const ShownList shown(screen);
        items = barescreen::gather(*shown.window);
        shownRows = windRows(*shown.list);
    }
    {
        const ShownList again(screen);
        barescreen::markSharedPictures(items, barescreen::gather(*again.window));
    }
    if (vbase::WeatherService::sharedManager().pendingDownloadsCount() != 0)
        state.SkipWithError("the rows asked for downloads: the stored observations were not fresh");
    barescreen::Drawer drawer;
    std::vector<double> ours, raw, oursCpu, rawCpu;
    std::optional<pf::Image> shot, bareShot;
    int bareRows = 0;
    for (auto _ : state) {
        const double bareCpuStart = barescreen::processSeconds();
        const auto bareStart = Clock::now();
        bareRows = bare.run(w.uids);
        drawer.forget();
        bareShot = drawer.draw(items, {kWidth, screenHeight()}, kScale);
        benchmark::DoNotOptimize(bareShot);
        const auto start = Clock::now();
        const double cpuStart = barescreen::processSeconds();
        auto shown = std::make_unique<ShownList>(screen);
        shot = pf::ui::snapshot(*shown->window, kScale);
        benchmark::DoNotOptimize(shot);
        const auto end = Clock::now();
        const double cpuEnd = barescreen::processSeconds();
        shown.reset();
        raw.push_back(std::chrono::duration<double>(start - bareStart).count());
        ours.push_back(std::chrono::duration<double>(end - start).count());
        rawCpu.push_back(cpuStart - bareCpuStart);
        oursCpu.push_back(cpuEnd - cpuStart);
        state.SetIterationTime(ours.back());
    }
    if (shownRows != kFavourites) state.SkipWithError("not every row was drawn as a wind row");
    barescreen::writePictures("favourites-wind", shot, bareShot);
    const double ratio = median(ours) / median(raw);
    state.counters["wind_rows"] = shownRows;
    state.counters["bare_observations"] = bareRows;
    state.counters["bare_items"] = static_cast<double>(items.size());
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    state.counters["median_ms"] = 1e3 * median(ours);
    state.counters["bare_median_ms"] = 1e3 * median(raw);
    state.counters["ratio_to_raw"] = ratio;
    state.counters["cpu_ratio"] = median(oursCpu) / median(rawCpu);
    state.counters["goal"] = kGoal;
    state.SetLabel(ratio <= kGoal ? "goal: at most 1.5x; met" : "goal: at most 1.5x; MISSED");
}

}  // namespace

BENCHMARK(BM_WindFavouritesFirstRender)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
