// The first picture of the favourites list: "My Location" and 30 favourites, each with stored
// observations, read from the store, laid out in one tall window (so every row is drawn) and
// snapshot at scale 2. Beside it, in the same iterations: a bare SQLite query of the same 31
// places' newest observations, and bare Cairo and Pango drawing of what the list shows (see
// BareScreen.h) into a picture of the same size. Goal: at most 1.5 times the bare side.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/favourites/cells/FavoriteCell.h"
#include "Veltrano/favourites/list/OVFavoritesViewController.h"
#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/store/AppSettings.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/SettingsKeys.h"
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

// Tall enough for the navigation bar, both headers, every row and the toolbar.
double screenHeight() {
    return 20 + 44 + 2 * app::OVTableSectionView::height() + (kFavourites + 1) * app::FavoriteCell::kRowHeight +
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
    fs::path sandbox = benchfolder::of("veltrano-favourites-screen-bench") / "sandbox";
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
        for (int i = 0; i <= kFavourites; ++i) {
            const std::int64_t uid = kFirstUid + i;
            const std::string text = weatherbench::feedText(uid);
            weatherbench::importAndWait(service, pf::Data(text.begin(), text.end()), place(uid, i));
            uids.push_back(uid);
        }
        pf::RunLoop::main().runUntilIdle();
        // No warning requests: the rows' badges stay hidden, as with warnings turned off.
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        defaults.setBool(true, app::keys::kAlertsDisabled);
        defaults.setBool(true, app::keys::kEnableSmartFavorite);
        store = app::DataStore::create({});
        store->setSmartFavorite(place(kFirstUid, 0));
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


void BM_FavouritesListFirstRender(benchmark::State& state) {
    World& w = world();
    BareObservations bare(w.storeFile());
    auto screen =
        std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, kWidth, screenHeight()}, kScale, pf::EdgeInsets{20, 0, 0, 0});
    std::vector<barescreen::Item> items;
    int shownRows = 0;
    {
        const ShownList shown(screen);
        items = barescreen::gather(*shown.window);
        shownRows = static_cast<int>(shown.list->tableView().indexPathsForVisibleRows().size());
    }
    {
        const ShownList again(screen);
        barescreen::markSharedPictures(items, barescreen::gather(*again.window));
    }
    if (vbase::WeatherService::sharedManager().pendingDownloadsCount() != 0)
        state.SkipWithError("the rows asked for downloads: the stored observations were not fresh");
    barescreen::Drawer drawer;
    std::vector<double> ours, raw;
    std::optional<pf::Image> shot, bareShot;
    int bareRows = 0;
    for (auto _ : state) {
        const auto bareStart = Clock::now();
        bareRows = bare.run(w.uids);
        drawer.forget();
        bareShot = drawer.draw(items, {kWidth, screenHeight()}, kScale);
        benchmark::DoNotOptimize(bareShot);
        const auto start = Clock::now();
        auto shown = std::make_unique<ShownList>(screen);
        shot = pf::ui::snapshot(*shown->window, kScale);
        benchmark::DoNotOptimize(shot);
        const auto end = Clock::now();
        shown.reset();
        raw.push_back(std::chrono::duration<double>(start - bareStart).count());
        ours.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(ours.back());
    }
    if (shownRows != kFavourites + 1) state.SkipWithError("not every row was drawn");
    barescreen::writePictures("favourites-list", shot, bareShot);
    const double ratio = median(ours) / median(raw);
    state.counters["rows"] = shownRows;
    state.counters["bare_observations"] = bareRows;
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    state.counters["ratio_to_raw"] = ratio;
    state.SetLabel(ratio <= kGoal ? "goal: at most 1.5x; met" : "goal: at most 1.5x; MISSED");
}

}  // namespace

BENCHMARK(BM_FavouritesListFirstRender)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
