// The first picture of the favourites list: "My Location" and 30 favourites, each with stored
// observations, read from the store, laid out in one tall window (so every row is drawn) and
// snapshot at scale 2. Beside it, in the same iterations: a bare SQLite query of the same 31
// places' newest observations, and bare Cairo and Pango drawing of what the list shows (see
// BareScreen.h) into a picture of the same size. Goal: at most 1.5 times the bare side.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Veltrano/favourites/cells/FavoriteCell.h"
#include "Veltrano/favourites/list/OVFavoritesViewController.h"
#include "Veltrano/shell/interface/OVTableSectionView.h"
#include "bench/BareScreen.h"
#include "bench/FavouritesListBench.h"
#include "bench/ScreenBench.h"
#include "platform/ui/bars/Toolbar.h"
#include "platform/ui/table/TableView.h"

namespace {

using namespace screenbench;
using favouritesbench::BareObservations;
using favouritesbench::gatherList;
using favouritesbench::kFavourites;
using favouritesbench::renderLists;
using favouritesbench::place;

constexpr double kGoal = 1.5;

// Tall enough for the navigation bar, both headers, every row and the toolbar.
double screenHeight() {
    return 20 + 44 + 2 * app::OVTableSectionView::height() + (kFavourites + 1) * app::FavoriteCell::kRowHeight +
           pf::ui::Toolbar::kHeight;
}

struct World : favouritesbench::StoredPlaces {
    World() : StoredPlaces("veltrano-favourites-screen-bench", 0) { showFavourites(place(0)); }
};

World& world() {
    static World made;
    return made;
}

void BM_FavouritesListFirstRender(benchmark::State& state) {
    World& w = world();
    BareObservations bare(w.storeFile());
    const auto screen = phoneScreen(screenHeight());
    int shownRows = 0;
    const std::vector<barescreen::Item> items = gatherList(screen, [&](app::OVFavoritesViewController& list) {
        shownRows = static_cast<int>(list.tableView().indexPathsForVisibleRows().size());
    });
    FirstRender render(screenHeight());
    const int bareRows = renderLists(state, render, items, screen, bare, w.uids);
    if (shownRows != kFavourites + 1) state.SkipWithError("not every row was drawn");
    comparePictures(state, "favourites-list", render.shot(), render.bareShot());
    const double ratio = render.timings().ratio();
    state.counters["rows"] = shownRows;
    state.counters["bare_observations"] = bareRows;
    state.counters["ratio_to_raw"] = ratio;
    state.SetLabel(ratio <= kGoal ? "goal: at most 1.5x; met" : "goal: at most 1.5x; MISSED");
}

}  // namespace

BENCHMARK(BM_FavouritesListFirstRender)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
