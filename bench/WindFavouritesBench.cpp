// The first picture of the favourites list in the wind look: 30 favourites, each with stored
// observations, read from the store, each a wind row (name, region and a wind box of the newest
// observation: numbers in the user's unit, colour bars, sector, arrow and time in the place's
// zone), laid out in one tall window (so every row is drawn) and snapshot at scale 2. Beside it,
// in the same iterations: a bare SQLite query of the same 30 places' newest observations, and bare
// Cairo and Pango drawing of what the list shows (see BareScreen.h) into a picture of the same
// size. Goal: at most 1.5 times the bare side.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Veltrano/favourites/list/OVFavoritesViewController.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/favourites/WindThemeFavoriteCell.h"
#include "bench/BareScreen.h"
#include "bench/FavouritesListBench.h"
#include "bench/ScreenBench.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/table/TableView.h"

namespace {

using namespace screenbench;
using favouritesbench::BareObservations;
using favouritesbench::gatherList;
using favouritesbench::kFavourites;
using favouritesbench::renderLists;

constexpr double kGoal = 1.5;

// Tall enough for the navigation bar, the header, every row and the toolbar.
double screenHeight() {
    return 20 + 44 + app::OVTableSectionView::height() + kFavourites * app::WindThemeFavoriteCell::cellHeight() +
           pf::ui::Toolbar::kHeight;
}

struct World : favouritesbench::StoredPlaces {
    World() : StoredPlaces("veltrano-wind-favourites-bench", 1) {
        pf::UserDefaults::standardUserDefaults().setObject(pf::Value(std::string(app::keys::kThemeWind)), app::keys::kLastTheme);
        // No "My Location" row: the list is the 30 favourites alone.
        showFavourites(nullptr);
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

void BM_WindFavouritesFirstRender(benchmark::State& state) {
    World& w = world();
    BareObservations bare(w.storeFile());
    const auto screen = phoneScreen(screenHeight());
    int shownRows = 0;
    const std::vector<barescreen::Item> items =
        gatherList(screen, [&](app::OVFavoritesViewController& list) { shownRows = windRows(list); });
    FirstRender render(screenHeight());
    const int bareRows = renderLists(state, render, items, screen, bare, w.uids);
    if (shownRows != kFavourites) state.SkipWithError("not every row was drawn as a wind row");
    comparePictures(state, "favourites-wind", render.shot(), render.bareShot());
    const Timings& timings = render.timings();
    const double ratio = timings.ratio();
    state.counters["wind_rows"] = shownRows;
    state.counters["bare_observations"] = bareRows;
    state.counters["bare_items"] = static_cast<double>(items.size());
    state.counters["median_ms"] = 1e3 * timings.ours();
    state.counters["bare_median_ms"] = 1e3 * timings.bare();
    state.counters["ratio_to_raw"] = ratio;
    state.counters["cpu_ratio"] = timings.cpuRatio();
    state.counters["goal"] = kGoal;
    state.SetLabel(ratio <= kGoal ? "goal: at most 1.5x; met" : "goal: at most 1.5x; MISSED");
}

}  // namespace

BENCHMARK(BM_WindFavouritesFirstRender)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
