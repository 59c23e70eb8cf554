// The warning screens as a phone draws them at scale 2, each beside a bare side doing the same
// work in the same iterations (the ratio is that of the medians, goal 1.5):
// - the warning list with 7 timeline rows (day and night gradients, level bars, title and time
//   labels) laid out and snapshot, against bare Cairo and Pango drawing the same gradients, bars
//   and labels onto a bitmap of the same size;
// - the warning settings with the 28 warn types (their choices file read, the table laid out and
//   snapshot), against a bare property-list read of the same file and Cairo and Pango drawing the
//   same rows and headers.
// What each screen shows (the navigation bar with it) is gathered once before timing from a screen
// made as the timed ones are (see BareScreen.h); the bare side lays its texts out again at every
// iteration, as each new screen does. Both sides end with the same result, a picture (pf::Image)
// of the phone's screen. The choices file is written once and only read, so every iteration finds
// the same folder.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Veltrano/forecast/common/ForecastStoryboard.h"
#include "Veltrano/forecast/page/AlertListTableController.h"
#include "Veltrano/forecast/warnings/SettingsDVAlertsViewController.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertDescriptor.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertInfoProxy.h"
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"
#include "VeltranoBaseFramework/data/warnings/OVWarnInfoDescriptor.h"
#include "bench/BareScreen.h"
#include "bench/Median.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace {

using benchsupport::median;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
constexpr double kGoal = 1.5;
constexpr int kTypes = 7;
constexpr int kLevels = 4;

struct World {
    std::shared_ptr<app::DataStore> store;
    std::shared_ptr<vbase::LocationResult> berlin;
    pf::Array alerts;
    fs::path config;
};

World& world() {
    static World made = [] {
        World w;
        const auto sandbox = fs::temp_directory_path() / ("veltrano-warning-screens-bench-" + std::to_string(::getpid()));
        fs::remove_all(sandbox);
        fs::create_directories(sandbox);
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(sandbox);
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        environment.setMainBundleIdentifier("de.orvenna.veltrano");
        pf::RunLoop::main();
        fs::create_directories(pf::FileManager::defaultManager().documentsDirectory());
        // The warn types as the text source's archive, so nothing is downloaded.
        pf::Array types;
        for (int type = 1; type <= kTypes; ++type) {
            for (int level = 1; level <= kLevels; ++level) {
                auto text = std::make_shared<vbase::OVWarnInfoDescriptor>();
                text->setWarnId(type);
                text->setSeverity(level);
                text->setTitle("Warning type " + std::to_string(type));
                text->setExtendedTitle("Warning type " + std::to_string(type) + ", level " + std::to_string(level));
                text->setLongDescription("Mind the weather.");
                types.emplace_back(std::static_pointer_cast<pf::Object>(text));
            }
        }
        pf::KeyedArchiver::archiveRootObject(pf::Value(types), vbase::OVAlertInfoProxy::archivePath("en", "en_US"));
        w.store = app::DataStore::create({});
        vbase::OVAlertService::sharedManager().setInfoProxy(std::make_shared<vbase::OVAlertInfoProxy>("en", "en_US"));
        app::ForecastStoryboard::registerScenes();
        w.berlin = std::make_shared<vbase::LocationResult>();
        w.berlin->setUid(18228265);
        w.berlin->setName("Berlin");
        w.berlin->setLatitude(52.53);
        w.berlin->setLongitude(13.38);
        w.berlin->setTimezone(std::string("Europe/Berlin"));
        // Every warning within the list's three days whatever the hour the benchmark runs: they
        // are laid from the start of Berlin's day, not from now.
        pf::Calendar calendar(*pf::TimeZone::named("Europe/Berlin"));
        const double today = calendar.startOfDay(pf::Environment::current().clock().now()).timeIntervalSince1970();
        for (int type = 1; type <= kTypes; ++type) {
            for (int part = 0; part < 2; ++part) {
                auto alert = std::make_shared<vbase::OVAlertDescriptor>();
                alert->setType(type);
                alert->setSeverity(1 + (type + part) % 3);
                alert->setStartDTG(pf::Date(today + (1 + 5 * type + 24 * part) * 3600.0));
                alert->setEndDTG(pf::Date(today + (7 + 5 * type + 24 * part) * 3600.0));
                w.alerts.emplace_back(std::static_pointer_cast<pf::Object>(alert));
            }
        }
        // A stored choice for every warn type, as after a visit of the settings.
        pf::Array entries;
        for (const auto& value : types) {
            pf::Dictionary entry = value.objectAs<vbase::OVWarnInfoDescriptor>()->asDict();
            entry["active"] = pf::Value(std::int64_t{1});
            entries.emplace_back(std::move(entry));
        }
        w.config = pf::FileManager::defaultManager().documentsDirectory() / "AlertConfig.plist";
        pf::PropertyList::writeFile(w.config, pf::Value(entries), pf::PropertyList::Format::XML);
        return w;
    }();
    return made;
}

std::shared_ptr<pf::ui::Window> phone() {
    static auto screen = std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, kWidth, kHeight}, kScale, pf::EdgeInsets{20, 0, 0, 0});
    return std::make_shared<pf::ui::Window>(screen);
}

void report(benchmark::State& state, const std::vector<double>& ours, const std::vector<double>& raw) {
    const double ratio = median(ours) / median(raw);
    state.counters["ratio_to_raw"] = ratio;
    state.counters["goal"] = kGoal;
    state.SetLabel(ratio <= kGoal ? "within the goal of 1.5" : "above the goal of 1.5");
}

std::shared_ptr<app::AlertListTableController> shownList(const World& w, const std::shared_ptr<pf::ui::Window>& window) {
    auto list = pf::ui::Storyboard::named(app::ForecastStoryboard::kAlerts)
                    ->instantiate<app::AlertListTableController>(app::ForecastStoryboard::kAlertList);
    list->setLocation(w.berlin);
    list->setAlerts(w.alerts);
    window->setRootViewController(std::make_shared<pf::ui::NavigationController>(list));
    window->layoutIfNeeded();
    return list;
}

std::shared_ptr<app::SettingsDVAlertsViewController> shownSettings(const std::shared_ptr<pf::ui::Window>& window) {
    auto settings = std::make_shared<app::SettingsDVAlertsViewController>();
    window->setRootViewController(std::make_shared<pf::ui::NavigationController>(settings));
    window->layoutIfNeeded();
    return settings;
}

// What a screen made by `show` draws, with the pictures a second one shows again marked shared.
template <typename Show>
std::vector<barescreen::Item> gathered(const Show& show) {
    std::vector<barescreen::Item> items;
    {
        auto window = phone();
        show(window);
        items = barescreen::gather(*window);
        window->setRootViewController(nullptr);
    }
    auto again = phone();
    show(again);
    barescreen::markSharedPictures(items, barescreen::gather(*again));
    again->setRootViewController(nullptr);
    return items;
}

void BM_WarningListTimelines(benchmark::State& state) {
    World& w = world();
    const std::vector<barescreen::Item> items = gathered([&](const auto& window) { shownList(w, window); });
    barescreen::Drawer drawer;
    std::vector<double> ours, raw;
    std::optional<pf::Image> shot, bareShot;
    for (auto _ : state) {
        shot.reset();
        bareShot.reset();
        const auto bareStart = Clock::now();
        drawer.forget();  // a new screen lays its texts out again
        bareShot = drawer.draw(items, {kWidth, kHeight}, kScale);
        benchmark::DoNotOptimize(bareShot);
        const auto start = Clock::now();
        auto window = phone();
        auto list = shownList(w, window);
        shot = pf::ui::snapshot(*window, kScale);
        benchmark::DoNotOptimize(shot);
        const auto end = Clock::now();
        if (list->tableView().numberOfRowsInSection(0) != kTypes) state.SkipWithError("not 7 rows");
        window->setRootViewController(nullptr);
        raw.push_back(std::chrono::duration<double>(start - bareStart).count());
        ours.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(ours.back());
    }
    barescreen::writePictures("warning-list", shot, bareShot);
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    report(state, ours, raw);
}

void BM_WarningSettings(benchmark::State& state) {
    World& w = world();
    const std::vector<barescreen::Item> items = gathered([](const auto& window) { shownSettings(window); });
    barescreen::Drawer drawer;
    std::vector<double> ours, raw;
    std::optional<pf::Image> shot, bareShot;
    for (auto _ : state) {
        shot.reset();
        bareShot.reset();
        const auto bareStart = Clock::now();
        const auto file = pf::PropertyList::readFile(w.config);
        benchmark::DoNotOptimize(file);
        drawer.forget();  // a new screen lays its texts out again
        bareShot = drawer.draw(items, {kWidth, kHeight}, kScale);
        benchmark::DoNotOptimize(bareShot);
        const auto start = Clock::now();
        auto window = phone();
        auto settings = shownSettings(window);
        shot = pf::ui::snapshot(*window, kScale);
        benchmark::DoNotOptimize(shot);
        const auto end = Clock::now();
        if (settings->descriptorConfig().size() != kTypes * kLevels) state.SkipWithError("not 28 choices");
        window->setRootViewController(nullptr);
        raw.push_back(std::chrono::duration<double>(start - bareStart).count());
        ours.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(ours.back());
    }
    barescreen::writePictures("warning-settings", shot, bareShot);
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    report(state, ours, raw);
}

}  // namespace

BENCHMARK(BM_WarningListTimelines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_WarningSettings)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);
