#pragma once

// What the screen benchmarks share: a phone's screen, a sandbox and the stored forecast a screen
// reads, a screen made from its storyboard in a window of its own, both sides' seconds and the
// figures printed of them. What each side reads and draws stays in each benchmark.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/forecast/common/ForecastStoryboard.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/BareScreen.h"
#include "bench/BenchFolder.h"
#include "bench/Median.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace screenbench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using benchsupport::median;

constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;

// A phone's screen under its status bar; a list drawn whole asks for a taller one.
inline std::shared_ptr<pf::ui::Screen> phoneScreen(double height = kHeight) {
    return std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, kWidth, height}, kScale, pf::EdgeInsets{20, 0, 0, 0});
}

// Berlin with its country and zone: the place the map screen and the player show.
inline std::shared_ptr<vbase::LocationResult> berlin() {
    auto location = std::make_shared<vbase::LocationResult>();
    location->setUid(18228265);
    location->setName("Berlin");
    location->setCountryName("Germany");
    location->setCountry(49);
    location->setLatitude(52.52);
    location->setLongitude(13.40);
    location->setTimezone(std::string("Europe/Berlin"));
    return location;
}

// A benchmark's sandbox, made empty in the process's folder, with the environment's sandbox and
// resources pointed there; removed with the benchmark's world.
struct Sandbox {
    fs::path sandbox;

    explicit Sandbox(const std::string& name) : sandbox(benchfolder::of(name) / "sandbox") {
        pf::RunLoop::main();
        fs::remove_all(sandbox);
        fs::create_directories(sandbox);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(sandbox);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
    }
    ~Sandbox() { fs::remove_all(sandbox); }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;
};

// Berlin's generated forecast, imported through a service on a store file of its own (and, where a
// screen also reads the shared service, through that one too), and the central store.
struct StoredForecast : Sandbox {
    enum class Shared : bool { NotImported, AlsoImported };

    fs::path storePath;
    std::shared_ptr<vbase::WeatherService> service;
    std::shared_ptr<app::DataStore> store;
    std::shared_ptr<vbase::LocationResult> location = weatherbench::locationOf(weatherbench::firstLocationID());

    StoredForecast(const std::string& name, const std::string& storeFile, Shared shared = Shared::NotImported)
        : Sandbox(name), storePath(sandbox / storeFile) {
        service = vbase::WeatherService::initWithCustomStorePath(storePath);
        const std::string text = weatherbench::feedText(weatherbench::firstLocationID());
        weatherbench::importAndWait(*service, pf::Data(text.begin(), text.end()), location);
        if (shared == Shared::AlsoImported)
            weatherbench::importAndWait(vbase::WeatherService::sharedManager(), pf::Data(text.begin(), text.end()), location);
        pf::RunLoop::main().runUntilIdle();
        store = app::DataStore::create({});
    }
};

// A new screen made from its storyboard and a window of its own on `phone`; the benchmark's type
// sets the screen up and shows it. Taken off the window when done, as a screen that goes away is.
template <typename Controller>
struct ShownScreen {
    std::shared_ptr<Controller> controller;
    std::shared_ptr<pf::ui::Window> window;

    ShownScreen(const std::string& storyboard, const std::string& identifier, const std::shared_ptr<pf::ui::Screen>& phone)
        : controller(pf::ui::Storyboard::named(storyboard)->instantiate<Controller>(identifier)),
          window(std::make_shared<pf::ui::Window>(phone)) {}
    ~ShownScreen() { window->setRootViewController(nullptr); }
    ShownScreen(const ShownScreen&) = delete;
    ShownScreen& operator=(const ShownScreen&) = delete;
};

// A new weather page (or the wind page, which is one) on the stored forecast, shown in a phone
// window, its data loaded and laid out.
template <typename Page>
struct ShownPage : ShownScreen<Page> {
    ShownPage(const StoredForecast& w, const std::shared_ptr<pf::ui::Screen>& screen)
        : ShownScreen<Page>(app::ForecastStoryboard::kName, Page::kStoryboardIdentifier, screen) {
        Page& page = *this->controller;
        page.setLocation(w.location);
        page.setStore(w.store);
        page.setWs(w.service);
        this->window->setRootViewController(this->controller);
        page.loadData();
        this->window->layoutIfNeeded();
    }
};

// What a new screen of type `Shown` (made of `args`) shows, with the pictures that a second one
// shows again marked shared (see barescreen::gatherScreen).
template <typename Shown, typename... Args>
std::vector<barescreen::Item> gatherShown(Args&... args) {
    return barescreen::gatherScreen([&] {
        const Shown shown(args...);
        return barescreen::gather(*shown.window);
    });
}

// Wall and processor seconds of one piece of work, the processor's of every thread: on a busy
// machine wall time also counts the waits for a core.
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

// Both sides' seconds of every iteration; the ratios are those of the medians.
class Timings {
public:
    // Answers our side's wall seconds, the iteration's time.
    double add(const Spent& ours, const Spent& bare) {
        ours_.push_back(ours);
        bare_.push_back(bare);
        return ours.wall;
    }
    double ours(double Spent::*part = &Spent::wall) const { return medianOf(ours_, part); }
    double bare(double Spent::*part = &Spent::wall) const { return medianOf(bare_, part); }
    double ratio() const { return ours() / bare(); }
    double cpuRatio() const { return ours(&Spent::cpu) / bare(&Spent::cpu); }

private:
    static double medianOf(const std::vector<Spent>& side, double Spent::*part) {
        std::vector<double> values;
        values.reserve(side.size());
        for (const Spent& s : side) values.push_back(s.*part);
        return median(values);
    }

    std::vector<Spent> ours_, bare_;
};

// The bare side's picture of a new screen: nothing kept but the pictures that outlive a screen.
inline std::optional<pf::Image> drawAfresh(barescreen::Drawer& drawer, const std::vector<barescreen::Item>& items,
                                           double height = kHeight) {
    drawer.forget();
    std::optional<pf::Image> shot = drawer.draw(items, {kWidth, height}, kScale);
    benchmark::DoNotOptimize(shot);
    return shot;
}

// The iterations of a first-render benchmark. In each, the bare side reads what a new screen reads
// and draws what it shows from nothing kept but the pictures that outlive a screen; then ours makes
// a new screen and takes its snapshot.
class FirstRender {
public:
    explicit FirstRender(double height = kHeight) : height_(height) {}

    // One iteration: `reads` the bare side's reading, `make` our new screen (a ShownScreen), which
    // is answered for the benchmark to look at; its going is not timed.
    template <typename Reads, typename Make>
    auto iteration(benchmark::State& state, const std::vector<barescreen::Item>& items, const Reads& reads, const Make& make) {
        const Spent bare = spent([&] {
            reads();
            bareShot_ = drawAfresh(drawer_, items, height_);
        });
        decltype(make()) shown;
        const Spent ours = spent([&] {
            shown = make();
            shot_ = pf::ui::snapshot(*shown->window, kScale);
            benchmark::DoNotOptimize(shot_);
        });
        state.SetIterationTime(timings_.add(ours, bare));
        return shown;
    }

    const Timings& timings() const { return timings_; }
    const std::optional<pf::Image>& shot() const { return shot_; }
    const std::optional<pf::Image>& bareShot() const { return bareShot_; }

private:
    const double height_;
    barescreen::Drawer drawer_;
    Timings timings_;
    std::optional<pf::Image> shot_, bareShot_;
};

// Both sides' pictures kept for a person (see barescreen::writePictures), and how much of them
// agree.
inline void comparePictures(benchmark::State& state, const std::string& name, const std::optional<pf::Image>& shot,
                            const std::optional<pf::Image>& bareShot) {
    barescreen::writePictures(name, shot, bareShot);
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
}

// What the bare side draws: its items, and the pictures among them it keeps from screen to screen.
inline void reportItems(benchmark::State& state, const std::vector<barescreen::Item>& items) {
    state.counters["bare_items"] = static_cast<double>(items.size());
    state.counters["kept_pictures"] = barescreen::sharedPictureCount(items);
}

// Both sides' median times and the ratios, wall and processor.
inline void reportTimes(benchmark::State& state, const Timings& timings) {
    state.counters["ours_ms"] = 1e3 * timings.ours();
    state.counters["bare_ms"] = 1e3 * timings.bare();
    state.counters["ratio_to_raw"] = timings.ratio();
    state.counters["cpu_ratio"] = timings.cpuRatio();
}

}  // namespace screenbench
