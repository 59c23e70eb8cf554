// The maps tab's layer menu, first render at scale 2: three groups of four sub-groups each under
// the weather overview row, icons from the application's pictures (already made), the panel open
// with the radar row's description — against a bare side drawing the same rows with Cairo and
// Pango alone. Goal: at most 1.5 times the bare side.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/maps/tab/MapLayerTableViewController.h"
#include "Veltrano/maps/tab/MapTabImages.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuFeedParser.h"
#include "VeltranoBaseFramework/maps/menu/MapParserDelegate.h"
#include "bench/BareScreen.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"

namespace {

namespace fs = std::filesystem;
constexpr double kWidth = 320;
constexpr double kHeight = 667;
// Both sides draw at this scale, so a menu of 320 by 667 comes out as 640 by 1334 pixels.
constexpr double kScale = 2;
// Decides only the wording of the label: a ratio above it is reported as missed, but the run does
// not fail.
constexpr double kGoal = 1.5;

void prepareSandbox() {
    // The process id keeps two runs at the same time out of each other's folder; whatever an
    // earlier process with the same id left there is removed before use.
    const auto sandbox = fs::temp_directory_path() / ("veltrano-layer-menu-bench-" + std::to_string(::getpid()));
    fs::remove_all(sandbox);
    fs::create_directories(sandbox);
    auto& environment = pf::Environment::current();
    environment.setSandboxRoot(sandbox);
    environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
    environment.setMainBundleIdentifier("de.orvenna.veltrano");
    pf::RunLoop::main();
}

// Sub-groups are numbered across the groups: g = 2 and s = 3 give the id "s23" and the name "Layer
// group 12". The icon depends on s alone, so the same four icons come back in each group.
std::string menuXML() {
    const char* icons[] = {app::MapTabImages::kWeather, app::MapTabImages::kLayers, app::MapTabImages::kInfo,
                           app::MapTabImages::kTick};
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><MapService><Config version=\"3\"/>";
    for (int g = 0; g < 3; ++g) {
        xml += "<MapGroup id=\"g" + std::to_string(g) + "\" name=\"Group " + std::to_string(g + 1) + "\" groupType=\"3\">";
        for (int s = 0; s < 4; ++s) {
            xml += "<MapGroup id=\"s" + std::to_string(g) + std::to_string(s) + "\" name=\"Layer group " +
                   std::to_string(g * 4 + s + 1) + "\" groupType=\"1\" iconImg=\"" + icons[s] +
                   "\" description=\"Precipitation radar of Europe, every five minutes, for the last four hours.\">"
                   "<MapParameterDescriptor id=\"p" + std::to_string(g) + std::to_string(s) +
                   "\" name=\"p\"/></MapGroup>";
        }
        xml += "</MapGroup>";
    }
    return xml + "</MapService>";
}

// The parser hands its result to the delegate, so the run loop is drained before the menu is read;
// without a delivery the returned array is empty. The consumer is held here until then.
pf::Array parsedMenu() {
    struct Consumer : vbase::MapParserDelegate {
        pf::Array menu;
        void didFinishDownloadWithResult(const pf::Object&, const pf::Array& result) override { menu = result; }
    };
    auto parser = std::make_shared<vbase::MapMenuFeedParser>();
    auto consumer = std::make_shared<Consumer>();
    parser->setDelegate(consumer);
    // Kept in a variable because begin and end must come from the same string; two calls of
    // menuXML() would give iterators into different ones.
    const std::string xml = menuXML();
    parser->parseData(pf::Data(xml.begin(), xml.end()));
    pf::RunLoop::main().runUntilIdle();
    return consumer->menu;
}

std::shared_ptr<app::MapLayerTableViewController> shownMenu(const pf::Array& content) {
    auto menu = pf::ui::Storyboard::named(app::MapScreens::kStoryboard)
                    ->instantiate<app::MapLayerTableViewController>(app::MapLayerTableViewController::kStoryboardIdentifier);
    menu->view().setFrame({0, 0, kWidth, kHeight});
    menu->setMenuContent(content);
    menu->setIsOpen(true);
    menu->selectRow(0, 0);
    // Layout comes last, once frame, content, open panel and selection are set, so that callers
    // draw or gather the finished state.
    menu->view().layoutIfNeeded();
    return menu;
}

double nanos(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double, std::nano>(elapsed).count();
}

void BM_LayerMenuFirstRender(benchmark::State& state) {
    prepareSandbox();
    app::MapScreens::registerInterface();
    const pf::Array content = parsedMenu();
    // The icons are made once and kept, as the application keeps them.
    for (const char* name : {app::MapTabImages::kWeather, app::MapTabImages::kLayers, app::MapTabImages::kInfo,
                             app::MapTabImages::kTick})
        (void)app::MapTabImages::named(name);
    // The icons a second menu shows again keep their converted pixels on our side.
    const std::vector<barescreen::Item> items = barescreen::gatherScreen([&] {
        // The items are gathered while the menu is alive; then it is let go and the loop drained,
        // so that work it queued does not run inside the first timed iteration.
        auto menu = shownMenu(content);
        auto gathered = barescreen::gather(menu->view());
        menu.reset();
        pf::RunLoop::main().runUntilIdle();
        return gathered;
    });
    state.counters["kept_pictures"] = barescreen::sharedPictureCount(items);
    barescreen::Drawer drawer;
    std::chrono::steady_clock::duration oursTime{}, bareTime{};
    // Declared outside the loop so that the last pair of pictures is still there to be written out
    // and compared afterwards.
    std::optional<pf::Image> shot, bareShot;
    for (auto _ : state) {
        // Frees the previous picture before the clock starts, so its release is not counted; the
        // bare side does the same below.
        shot.reset();
        const auto start = std::chrono::steady_clock::now();
        {
            // The inner scope gives up the menu before the clock is read again, so our time covers
            // building, drawing and releasing it.
            auto menu = shownMenu(content);
            shot = pf::ui::snapshot(menu->view(), kScale);
        }
        benchmark::DoNotOptimize(shot);
        const auto between = std::chrono::steady_clock::now();
        state.PauseTiming();
        // Work the menu left on the run loop is done here, between the two measurements, and
        // counts for neither side.
        pf::RunLoop::main().runUntilIdle();
        bareShot.reset();
        // Our side lays its texts out anew for every new menu, keeping its icons: so does the bare side.
        drawer.forget();
        const auto bareStart = std::chrono::steady_clock::now();
        bareShot = drawer.draw(items, {kWidth, kHeight}, kScale);
        benchmark::DoNotOptimize(bareShot);
        bareTime += std::chrono::steady_clock::now() - bareStart;
        state.ResumeTiming();
        oursTime += between - start;
    }
    // Both totals cover the same iterations, so they divide directly: 30 ms against 20 ms gives
    // 1.5, which still meets the goal.
    const double ratio = nanos(oursTime) / nanos(bareTime);
    state.counters["ours_ms"] = nanos(oursTime) / 1e6 / static_cast<double>(state.iterations());
    state.counters["bare_ms"] = nanos(bareTime) / 1e6 / static_cast<double>(state.iterations());
    state.counters["ratio_to_raw"] = ratio;
    barescreen::writePictures("layer-menu", shot, bareShot);
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    state.SetLabel(ratio <= kGoal ? "goal: at most 1.5x; met" : "goal: at most 1.5x; MISSED");
}
// The unit applies to the benchmark's own time column; the counters ending in _ms are converted by
// hand above.
BENCHMARK(BM_LayerMenuFirstRender)->Unit(benchmark::kMillisecond);

}  // namespace
