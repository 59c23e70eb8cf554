// The snapshot of the settings root screen (its table of program rows and switch rows under their
// section headers) at scale 2, against a bare table of the view layer showing the same cells —
// labels, disclosure marks and switches — without the screen, in the same iterations.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/shell/settings/SettingsRootViewController.h"
#include "Veltrano/shell/settings/SettingsViewConfig.h"
#include "Veltrano/shell/store/DataStore.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewDataSource.h"

namespace {

namespace fs = std::filesystem;
using app::SettingsViewConfig;
using namespace pf::ui;

// Compares drawing the real settings screen with drawing a plain grouped table that takes its row
// counts, labels and section titles from the same SettingsViewConfig. The sandbox is prepared
// first; then the screen is made from its storyboard, given a store and laid out, and the plain
// table is laid out too. The loop only takes snapshots of these two ready views, so building them
// is not in the measured time. The plain side runs with the benchmark's timer paused and is summed
// separately for the ratio.
constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;

// Points the current environment at an empty folder, so it must run before the store and the
// screen are created. The process id in the name keeps benchmarks running at the same time apart,
// and remove_all clears what an earlier process with the same id may have left.
void prepareSandbox() {
    const auto sandbox = fs::temp_directory_path() / ("veltrano-settings-root-bench-" + std::to_string(::getpid()));
    fs::remove_all(sandbox);
    fs::create_directories(sandbox);
    auto& environment = pf::Environment::current();
    environment.setSandboxRoot(sandbox);
    environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
    environment.setMainBundleIdentifier("de.orvenna.veltrano");
    pf::RunLoop::main();
}

// The same rows as plain cells: two sections of labelled rows, switches in the second.
class SameCells : public TableViewDataSource {
public:
    std::optional<int> numberOfSectionsInTableView(TableView&) override { return 2; }
    int numberOfRowsInSection(TableView&, int section) override {
        return static_cast<int>(section == 0 ? SettingsViewConfig::settingsSectionItems().size()
                                             : SettingsViewConfig::systemSectionItems().size());
    }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) override {
        // Each section has its own reuse identifier because the accessory is set only when a cell
        // is created; with a shared one, a switch cell could come back for a row that needs the
        // disclosure mark.
        const char* identifier = indexPath.section == 0 ? "default" : "switch";
        auto cell = table.dequeueReusableCellWithIdentifier(identifier);
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCell::Style::Value1, identifier);
            if (indexPath.section == 0) cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
            else cell->setAccessoryView(std::make_shared<Switch>());
        }
        const auto items = indexPath.section == 0 ? SettingsViewConfig::settingsSectionItems() : SettingsViewConfig::systemSectionItems();
        // The row count comes from the same list, which keeps the index in range; an item without
        // a label gets an empty text.
        cell->textLabel().setText(SettingsViewConfig::labelForItem(items[static_cast<std::size_t>(indexPath.row)]).value_or(""));
        if (cell->accessoryView()) cell->accessoryView()->sizeToFit();
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
        return section == 0 ? SettingsViewConfig::settingsSectionLabel() : SettingsViewConfig::systemSectionLabel();
    }
};

// Mean time in nanoseconds: 2 ms over 4 iterations gives 2,000,000 / 4 = 500,000. Both sides are
// divided by the same count, so the ratio equals that of the two sums.
double nanosPerIteration(std::chrono::steady_clock::duration elapsed, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

void BM_SettingsRootSnapshot(benchmark::State& state) {
    prepareSandbox();
    app::AppComposition::registerSettings();
    auto store = app::DataStore::create(app::ShellContext{});
    auto root = Storyboard::named("settings")->instantiate<app::SettingsRootViewController>("SettingsViewController");
    root->setStore(store);
    root->view().setFrame({0, 0, kWidth, kHeight});
    // Called by hand, since the screen is drawn here without being put in a window.
    root->viewWillAppear(false);
    root->view().layoutIfNeeded();

    SameCells cells;
    auto bare = std::make_shared<TableView>(pf::Rect{0, 0, kWidth, kHeight}, TableView::Style::Grouped);
    bare->setDataSource(&cells);
    bare->layoutIfNeeded();

    std::chrono::steady_clock::duration ours{}, raw{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::optional<pf::Image> shot = snapshot(root->view(), kScale);
        if (!shot) state.SkipWithError("no snapshot");
        // Keeps the compiler from dropping a picture whose pixels nothing here reads.
        benchmark::DoNotOptimize(shot);
        const auto between = std::chrono::steady_clock::now();
        state.PauseTiming();
        std::optional<pf::Image> plain = snapshot(*bare, kScale);
        benchmark::DoNotOptimize(plain);
        raw += std::chrono::steady_clock::now() - between;
        state.ResumeTiming();
        ours += between - start;
    }
    // The table was given a plain pointer to a local, so it is detached before the function ends.
    bare->setDataSource(nullptr);
    state.counters["ratio_to_raw"] = nanosPerIteration(ours, state.iterations()) / nanosPerIteration(raw, state.iterations());
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

BENCHMARK(BM_SettingsRootSnapshot)->Unit(benchmark::kMillisecond);
