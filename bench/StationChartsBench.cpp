// The station charts screen of the five-module station (nine charts of 15 days in 3-hour rows) at
// scale 2: its first render, from the stored history to the picture of the whole content, against
// a bare property-list read of the same history plus Cairo/Pango drawing the same lines, bars,
// grid and labels; and a rotation rebuild (the same screen laid out for the other orientation and
// drawn again) against the bare drawing of that layout. Goal: each at most 1.5 times its bare
// side. The bare side forgets its text layouts at every iteration, as both of our renders lay
// their charts' texts out afresh.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Veltrano/station/charts/NAChartsViewController.h"
#include "Veltrano/station/history/HistoryDataReceiver.h"
#include "Veltrano/station/history/HistoryMeasures.h"
#include "Veltrano/station/records/NADeviceList.h"
#include "Veltrano/station/records/NAUserDataStorer.h"
#include "bench/BareScreen.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/scroll/ScrollView.h"
#include "tools/feed-server/StationFixture.h"
#include "tools/feed-server/StationService.h"

namespace {

namespace fs = std::filesystem;
using tools::StationFixture;
constexpr double kScale = 2;
constexpr double kGoal = 1.5;
const pf::Size kPortrait{375, 603};
const pf::Size kLandscape{667, 311};

double nanos(std::chrono::steady_clock::duration elapsed) { return std::chrono::duration<double, std::nano>(elapsed).count(); }

// Times `ours` and `bare` in turns and reports their ratio against the goal.
void compare(benchmark::State& state, const std::string& name, const std::function<std::optional<pf::Image>()>& ours,
             const std::function<std::optional<pf::Image>()>& bare) {
    std::chrono::steady_clock::duration oursTime{}, bareTime{};
    std::optional<pf::Image> shot, bareShot;
    for (auto _ : state) {
        // Each side's last picture goes before it draws again, so both find the allocator alike.
        shot.reset();
        const auto start = std::chrono::steady_clock::now();
        shot = ours();
        if (!shot) state.SkipWithError("no snapshot");
        benchmark::DoNotOptimize(shot);
        const auto between = std::chrono::steady_clock::now();
        state.PauseTiming();
        bareShot.reset();
        const auto bareStart = std::chrono::steady_clock::now();
        bareShot = bare();
        benchmark::DoNotOptimize(bareShot);
        bareTime += std::chrono::steady_clock::now() - bareStart;
        state.ResumeTiming();
        oursTime += between - start;
    }
    const double ratio = nanos(oursTime) / nanos(bareTime);
    state.counters["ours_ms"] = nanos(oursTime) / 1e6 / static_cast<double>(state.iterations());
    state.counters["bare_ms"] = nanos(bareTime) / 1e6 / static_cast<double>(state.iterations());
    state.counters["ratio_to_raw"] = ratio;
    state.counters["goal"] = kGoal;
    barescreen::writePictures(name, shot, bareShot);
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    state.SetLabel(ratio <= kGoal ? "goal: at most 1.5x; met" : "goal: at most 1.5x; MISSED");
}

pf::Value record(const std::string& device, const std::string& name, const std::string& moduleId, const char* fixtureKind,
                 const char* requestKind, pf::Date begin, pf::Date now) {
    const pf::Value body(StationFixture::measureBody(moduleId, StationFixture::typesOf(fixtureKind), begin, now));
    pf::Array fields;
    for (int field : app::HistoryDataReceiver::getValidFieldsForType(requestKind)) fields.emplace_back(static_cast<std::int64_t>(field));
    return pf::Value(pf::Dictionary{{"deviceId", pf::Value(device == moduleId ? device : moduleId)},
                                    {"name", pf::Value(name)},
                                    {"fields", pf::Value(std::move(fields))},
                                    {"measures", pf::Value(app::HistoryMeasures::parseMeasures(body, requestKind).value_or(pf::Array{}))}});
}

// A sandbox whose station list is the fixture account's and whose stored history is the
// five-module station's, also kept as a binary property list for the bare side.
struct Station {
    fs::path historyFile;

    Station() {
        const auto sandbox = fs::temp_directory_path() / ("veltrano-station-charts-bench-" + std::to_string(::getpid()));
        fs::remove_all(sandbox);
        fs::create_directories(sandbox);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(sandbox);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        environment.setMainBundleIdentifier("de.orvenna.veltrano");
        pf::RunLoop::main();
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        for (const char* key : {"temperature", "pressure", "precipitation"}) defaults.setInteger(0, key);
        defaults.setInteger(2, "wind");

        const pf::Date now = pf::Date::now();
        app::NADeviceList::gDeviceList().setValue(pf::Value(StationFixture::stationsBody(tools::StationService::kAccountMail, now)));
        const std::string device = StationFixture::kPotsdamStation;
        // The loader makes the station current; then its history is stored, dated now.
        auto loader = app::HistoryDataReceiver::initWithDeviceId(device);
        const pf::Date begin(now.timeIntervalSince1970() - 15 * 86400.0);
        using M = app::HistoryMeasures;
        pf::Dictionary history{
            {"indoor", pf::Value(pf::Array{record(device, "Living Room", device, "NAMain", M::kIndoorBase, begin, now),
                                           record(device, "Bedroom", StationFixture::kPotsdamIndoor, "NAModule4", M::kIndoorAddl,
                                                  begin, now)})},
            {"outdoor",
             pf::Value(pf::Array{record(device, "Garden", StationFixture::kPotsdamOutdoor, "NAModule1", M::kOutdoor, begin, now)})},
            {"rainGauge",
             pf::Value(pf::Array{record(device, "Rain", StationFixture::kPotsdamRain, "NAModule3", M::kRainGauge, begin, now)})},
            {"windGauge",
             pf::Value(pf::Array{record(device, "Roof", StationFixture::kPotsdamWind, "NAModule2", M::kWindGauge, begin, now)})},
            {"date", pf::Value(now)},
        };
        app::NAUserDataStorer::gUserDataStorer().storeData(pf::Value(history), app::NAUserDataStorer::kDeviceHistoryKey);
        historyFile = sandbox / "history.plist";
        (void)pf::PropertyList::writeFile(historyFile, pf::Value(history), pf::PropertyList::Format::Binary);
    }
};

Station& station() {
    static Station made;
    return made;
}

// The screen laid out for `size`, its view grown to its whole content so that a snapshot draws
// every chart.
std::optional<pf::Image> drawWhole(app::NAChartsViewController& screen, const pf::Size& size) {
    auto& view = screen.view();
    view.setFrame({0, 0, size.width, size.height});
    screen.createChartForSize(size);
    const pf::Size content = screen.scrollViewer()->contentSize();
    view.setFrame({0, 0, content.width, content.height});
    view.layoutIfNeeded();
    return pf::ui::snapshot(view, kScale);
}

// What `screen` shows drawn whole for `size`, and the size of that picture in points.
struct Drawn {
    std::vector<barescreen::Item> items;
    pf::Size content;
};

Drawn drawnWhole(app::NAChartsViewController& screen, const pf::Size& size) {
    (void)drawWhole(screen, size);
    return {barescreen::gather(screen.view()), screen.view().bounds().size()};
}

std::shared_ptr<app::NAChartsViewController> newScreen() {
    return app::NAChartsViewController::initWithDeviceId(StationFixture::kPotsdamStation);
}

void BM_StationChartsFirstRender(benchmark::State& state) {
    const Station& made = station();
    const pf::Size content = drawnWhole(*newScreen(), kPortrait).content;
    const auto items = barescreen::gatherScreen([] { return drawnWhole(*newScreen(), kPortrait).items; });
    state.counters["kept_pictures"] = barescreen::sharedPictureCount(items);
    barescreen::Drawer drawer;
    compare(
        state, "station-charts",
        [] { return drawWhole(*newScreen(), kPortrait); },
        [&] {
            drawer.forget();
            auto history = pf::PropertyList::readFile(made.historyFile);
            benchmark::DoNotOptimize(history);
            return drawer.draw(items, content, kScale);
        });
}

void BM_StationChartsRotation(benchmark::State& state) {
    (void)station();
    // Both layouts from the screen that turns, so that what a turn shows again is marked shared
    // both ways, as ours keeps it; each drawn at the size of its own content, as ours draws it.
    auto screen = newScreen();
    Drawn landscape = drawnWhole(*screen, kLandscape);
    Drawn portrait = drawnWhole(*screen, kPortrait);
    barescreen::markSharedPictures(portrait.items, landscape.items);
    barescreen::markSharedPictures(landscape.items, portrait.items);
    state.counters["kept_pictures"] = barescreen::sharedPictureCount(portrait.items);
    bool turned = false;
    bool bareTurned = false;
    barescreen::Drawer drawer;
    compare(
        state, "station-charts-rotation",
        [&] {
            turned = !turned;
            return drawWhole(*screen, turned ? kLandscape : kPortrait);
        },
        [&] {
            bareTurned = !bareTurned;
            drawer.forget();
            const Drawn& drawn = bareTurned ? landscape : portrait;
            return drawer.draw(drawn.items, drawn.content, kScale);
        });
}

}  // namespace

BENCHMARK(BM_StationChartsFirstRender)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StationChartsRotation)->Unit(benchmark::kMillisecond)->Iterations(20);
