// The first picture of the weather page from a stored forecast: the page reads the observation,
// the outlook and the fifteen days from the store, lays out its rows and is drawn as a phone
// screen at scale 2. Beside it, in the same iterations: bare SQLite reading the same rows, and bare
// Cairo and Pango drawing what the page shows (its labels, symbols, fills, gradients and wind
// rings, see BareScreen.h) into a picture of the same size and layout. Reports the ratio.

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
#include "Veltrano/forecast/page/WeatherViewController.h"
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
    fs::path sandbox = benchfolder::of("veltrano-page-bench") / "sandbox";
    fs::path storePath = sandbox / "page.sqlite";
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
        app::WeatherPageStoryboard::registerScenes();
    }
    ~World() { fs::remove_all(sandbox); }
};

World& world() {
    static World made;
    return made;
}

// A new page shown in a phone window, its data loaded and laid out.
struct ShownPage {
    std::shared_ptr<app::WeatherViewController> page;
    std::shared_ptr<pf::ui::Window> window;

    ShownPage(World& w, const std::shared_ptr<pf::ui::Screen>& screen)
        : page(pf::ui::Storyboard::named(app::ForecastStoryboard::kName)
                   ->instantiate<app::WeatherViewController>(app::WeatherViewController::kStoryboardIdentifier)),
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
void BM_WeatherPageFirstRender(benchmark::State& state) {
    World& w = world();
    barequeries::BareQueries bare(w.storePath);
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
        rows = shown->page->tableView().numberOfRowsInSection(app::WeatherViewController::DaySection);
        shown.reset();
        raw.push_back(std::chrono::duration<double>(start - bareStart).count());
        ours.push_back(std::chrono::duration<double>(end - start).count());
        rawCpu.push_back(cpuStart - bareCpuStart);
        oursCpu.push_back(cpuEnd - cpuStart);
        state.SetIterationTime(ours.back());
    }
    if (rows == 0) state.SkipWithError("the page read no days");
    barescreen::writePictures("weather-page", shot, bareShot);
    state.counters["day_rows"] = rows;
    state.counters["bare_items"] = static_cast<double>(items.size());
    state.counters["kept_pictures"] = barescreen::sharedPictureCount(items);
    state.counters["ours_ms"] = 1e3 * median(ours);
    state.counters["bare_ms"] = 1e3 * median(raw);
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    state.counters["ratio_to_raw"] = median(ours) / median(raw);
    state.counters["cpu_ratio"] = median(oursCpu) / median(rawCpu);
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

BENCHMARK(BM_WeatherPageFirstRender)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
