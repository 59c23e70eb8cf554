// The first picture of the weather page from a stored forecast: the page reads the observation,
// the outlook and the fifteen days from the store, lays out its rows and is drawn as a phone
// screen at scale 2. Beside it, in the same iterations: bare SQLite reading the same rows, and bare
// Cairo and Pango drawing what the page shows (its labels, symbols, fills, gradients and wind
// rings, see BareScreen.h) into a picture of the same size and layout. Reports the ratio.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "Veltrano/forecast/page/WeatherPageStoryboard.h"
#include "Veltrano/forecast/page/WeatherViewController.h"
#include "bench/BareQueries.h"
#include "bench/BareScreen.h"
#include "bench/ScreenBench.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/table/TableView.h"

namespace {

using namespace screenbench;

struct World : StoredForecast {
    World() : StoredForecast("veltrano-page-bench", "page.sqlite") { app::WeatherPageStoryboard::registerScenes(); }
};

World& world() {
    static World made;
    return made;
}

using ShownWeatherPage = ShownPage<app::WeatherViewController>;

// Each iteration makes a new page (so every read and every cell is the first), shows it in a
// phone window and takes the snapshot; the bare reading and drawing of what such a page shows run
// in the same iteration, starting as the new page does: without kept layouts, and with only the
// pictures converted that outlive a page (the named ones). The ratio is that of the medians.
void BM_WeatherPageFirstRender(benchmark::State& state) {
    World& w = world();
    barequeries::BareQueries bare(w.storePath);
    const auto screen = phoneScreen();
    // The pictures a second page shows again are the ones ours keeps converted between pages.
    const std::vector<barescreen::Item> items = gatherShown<ShownWeatherPage>(w, screen);
    const double now = pf::Date::now().timeIntervalSince1970();
    FirstRender render;
    int rows = 0;
    for (auto _ : state) {
        const auto reads = [&] { benchmark::DoNotOptimize(bare.run(w.location->uid()->integerValue(), now)); };
        const auto shown = render.iteration(state, items, reads, [&] { return std::make_unique<ShownWeatherPage>(w, screen); });
        rows = shown->controller->tableView().numberOfRowsInSection(app::WeatherViewController::DaySection);
    }
    if (rows == 0) state.SkipWithError("the page read no days");
    comparePictures(state, "weather-page", render.shot(), render.bareShot());
    state.counters["day_rows"] = rows;
    reportItems(state, items);
    reportTimes(state, render.timings());
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

BENCHMARK(BM_WeatherPageFirstRender)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
