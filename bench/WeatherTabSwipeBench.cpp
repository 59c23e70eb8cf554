// Swipes across five stored places in the weather tab: each iteration shows a new page view in a
// phone window and swipes from the first place to the last (the making pass: every page is new)
// and back (the cached pass: every page comes from the page cache), each page shown, laid out and
// taken as a snapshot. Beside it, in the same iterations: bare SQLite reading the same records of
// the five places, bare Cairo and Pango drawing a page as the tab shows it (see BareScreen.h), and
// the shared suite's file written durably as ours keeps it (each swipe mirrors the place there),
// once per page shown. Goal: each pass at most 1.5 times its bare side; both ratios printed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/favourites/FavoritesManager.h"
#include "Veltrano/forecast/page/WeatherViewController.h"
#include "Veltrano/forecast/pageview/WeatherPageViewController.h"
#include "Veltrano/forecast/pageview/WeatherTabStoryboard.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/BareDurableWrite.h"
#include "bench/BareQueries.h"
#include "bench/BareScreen.h"
#include "bench/BenchFolder.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Direction = pf::ui::PageViewController::NavigationDirection;

constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
constexpr int kPlaces = 5;
constexpr double kGoal = 1.5;

struct World {
    fs::path sandbox = benchfolder::of("veltrano-tab-swipe-bench") / "sandbox";
    std::vector<std::shared_ptr<vbase::LocationResult>> places;
    std::shared_ptr<app::DataStore> store;

    World() {
        pf::RunLoop::main();
        fs::remove_all(sandbox);
        fs::create_directories(sandbox);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(sandbox);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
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
        app::WeatherTabStoryboard::registerScenes();
    }
    ~World() { fs::remove_all(sandbox); }
};

World& world() {
    static World made;
    return made;
}

// Wall and processor seconds of one pass.
struct Spent {
    double wall = 0;
    double cpu = 0;
};

template <typename Work>
Spent spent(const Work& work) {
    const auto start = Clock::now();
    const double cpuStart = barescreen::processSeconds();
    work();
    return {std::chrono::duration<double>(Clock::now() - start).count(), barescreen::processSeconds() - cpuStart};
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// A new page view on the first place, shown in a phone window.
struct ShownTab {
    std::shared_ptr<app::WeatherPageViewController> pages;
    std::shared_ptr<pf::ui::Window> window;

    ShownTab(World& w, const std::shared_ptr<pf::ui::Screen>& screen)
        : pages(pf::ui::Storyboard::named(app::ForecastStoryboard::kName)
                    ->instantiate<app::WeatherPageViewController>(app::WeatherPageViewController::kStoryboardIdentifier)),
          window(std::make_shared<pf::ui::Window>(screen)) {
        w.store->setCityObject(w.places.front());
        pages->setStore(w.store);
        pages->setNeighbours({});
        window->setRootViewController(std::make_shared<pf::ui::NavigationController>(pages));
        window->makeKeyAndVisible();
        settle();
        // A tab that is shown is drawn: its first page has laid its texts out before any swipe, as
        // every page the bare side draws has.
        benchmark::DoNotOptimize(pf::ui::snapshot(*window, kScale));
    }
    ~ShownTab() { window->setRootViewController(nullptr); }
    ShownTab(const ShownTab&) = delete;
    ShownTab& operator=(const ShownTab&) = delete;

    void settle() const {
        pf::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
    }
    // Swipes `times` pages that way, each page laid out and taken; answers the pages reached.
    int pass(Direction direction, int times, std::optional<pf::Image>& shot) const {
        int reached = 0;
        for (int i = 0; i < times; ++i) {
            if (!pages->swipe(direction)) break;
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
    auto screen = std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, kWidth, kHeight}, kScale, pf::EdgeInsets{20, 0, 0, 0});
    std::vector<barescreen::Item> items;
    {
        const ShownTab shown(w, screen);
        items = barescreen::gather(*shown.window);
    }
    {
        const ShownTab again(w, screen);
        barescreen::markSharedPictures(items, barescreen::gather(*again.window));
    }
    // The suite's file as a swipe leaves it: the bare side writes these bytes once per page shown.
    const fs::path suiteFile = pf::UserDefaults::fileForSuite(app::keys::kGroupSuite);
    const auto suiteBytes = pf::FileManager::defaultManager().readFile(suiteFile);
    const std::vector<std::uint8_t> suite = suiteBytes ? std::vector<std::uint8_t>(suiteBytes->begin(), suiteBytes->end())
                                                       : std::vector<std::uint8_t>{};
    const fs::path bareSuiteFile = w.sandbox / "bare-suite.plist";
    barescreen::Drawer drawer;
    const double now = pf::Date::now().timeIntervalSince1970();
    // The bare side of one pass: each place's records read, the suite written and a page drawn,
    // once per page shown.
    std::optional<pf::Image> bareShot;
    const auto barePass = [&](bool fresh) {
        for (int k = 1; k < kPlaces; ++k) {
            benchmark::DoNotOptimize(bare.run(w.places[static_cast<std::size_t>(k)]->uid()->integerValue(), now));
            barefiles::durableWrite(bareSuiteFile, suite);
            if (fresh) drawer.forget();
            bareShot = drawer.draw(items, {kWidth, kHeight}, kScale);
            benchmark::DoNotOptimize(bareShot);
        }
    };
    std::vector<Spent> making, cached, bareMaking, bareCached;
    std::optional<pf::Image> shot;
    int reached = 0;
    for (auto _ : state) {
        bareMaking.push_back(spent([&] { barePass(true); }));
        bareCached.push_back(spent([&] { barePass(false); }));
        auto shown = std::make_unique<ShownTab>(w, screen);
        making.push_back(spent([&] { reached = shown->pass(Direction::Forward, kPlaces - 1, shot); }));
        cached.push_back(spent([&] { reached += shown->pass(Direction::Reverse, kPlaces - 1, shot); }));
        shown.reset();
        state.SetIterationTime(making.back().wall + cached.back().wall);
    }
    if (reached != 2 * (kPlaces - 1)) state.SkipWithError("the tab did not reach every place");
    if (suite.empty()) state.SkipWithError("the shared suite was never written");
    barescreen::writePictures("weather-tab-swipe", shot, bareShot);
    state.counters["pages_shown"] = reached;
    const auto ratio = [](const std::vector<Spent>& ours, const std::vector<Spent>& bare, double Spent::*part) {
        std::vector<double> a, b;
        for (const Spent& s : ours) a.push_back(s.*part);
        for (const Spent& s : bare) b.push_back(s.*part);
        return median(a) / median(b);
    };
    state.counters["making_ratio"] = ratio(making, bareMaking, &Spent::wall);
    state.counters["cached_ratio"] = ratio(cached, bareCached, &Spent::wall);
    // Beside the wall ratios, which on a busy machine also count waits for a core and the disk.
    state.counters["making_cpu_ratio"] = ratio(making, bareMaking, &Spent::cpu);
    state.counters["cached_cpu_ratio"] = ratio(cached, bareCached, &Spent::cpu);
    state.counters["goal"] = kGoal;
    state.SetLabel("goal: each pass at most 1.5x its bare side");
}

}  // namespace

BENCHMARK(BM_WeatherTabSwipe)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
