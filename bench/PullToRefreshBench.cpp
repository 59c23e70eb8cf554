// A driven pull of 100 steps on a table of 50 rows with the pull-to-refresh header (its owner
// forwarding every scroll event and the release, the reload then reported ended), against the
// same drag on a bare table, in the same iterations.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "Veltrano/shell/interface/PullToRefreshHeaderView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewCell.h"
#include "platform/ui/table/TableViewDataSource.h"
#include "platform/ui/table/TableViewDelegate.h"

namespace {

// Measures what the refresh header adds to a drag by timing two tables that share one row source.
// The first table's scroll events go to an owner object, which passes them to the header; the
// header calls back into that owner to start a reload and to ask whether one is running. Each
// iteration drags this table, ends the reload, then drags the bare table with the benchmark's
// timer paused, and the two sums give the ratio.
constexpr int kRows = 50;
constexpr int kSteps = 100;
constexpr double kPull = 100;
constexpr double kWidth = 375;
constexpr double kHeight = 667;

class Rows : public pf::ui::TableViewDataSource {
public:
    int numberOfRowsInSection(pf::ui::TableView&, int) override { return kRows; }
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                const pf::ui::IndexPath& indexPath) override {
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        if (!cell) cell = std::make_shared<pf::ui::TableViewCell>(pf::ui::TableViewCell::Style::Default, "Row");
        // Set on new and reused cells alike, since a dequeued cell may still carry the text of
        // another row.
        cell->textLabel().setText("Row " + std::to_string(indexPath.row));
        return cell;
    }
};

class Owner : public app::PullToRefreshHeaderDelegate, public pf::ui::TableViewDelegate {
public:
    // Must be set before the table scrolls: both forwarding methods below dereference it without a
    // check.
    std::shared_ptr<app::PullToRefreshHeaderView> header;
    bool loading = false;
    int triggers = 0;
    void refreshHeaderDidTriggerRefresh(app::PullToRefreshHeaderView&) override {
        loading = true;
        ++triggers;
    }
    bool refreshHeaderDataSourceIsLoading(app::PullToRefreshHeaderView&) override { return loading; }
    void scrollViewDidScroll(pf::ui::ScrollView& s) override { header->refreshScrollViewDidScroll(s); }
    void scrollViewDidEndDragging(pf::ui::ScrollView& s, bool) override { header->refreshScrollViewDidEndDragging(s); }
};

void drag(pf::ui::TableView& table) {
    table.beginDragging();
    // kPull is a double, so the division keeps fractions; step 1 drags to 100 * 1 / 100 = 1 and
    // step 100 to 100.
    for (int step = 1; step <= kSteps; ++step) table.dragTo({0, kPull * step / kSteps});
    table.endDragging({0, 0});
}

double nanosPerIteration(std::chrono::steady_clock::duration elapsed, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

void BM_PullWithHeader(benchmark::State& state) {
    Rows rows;
    auto owner = std::make_shared<Owner>();
    auto table = std::make_shared<pf::ui::TableView>(pf::Rect{0, 0, kWidth, kHeight});
    table->setDataSource(&rows);
    table->setDelegate(owner.get());
    owner->header = std::make_shared<app::PullToRefreshHeaderView>(pf::Rect{0, 0, kWidth, 0});
    owner->header->setDelegate(owner);
    table->addSubview(owner->header);
    table->layoutIfNeeded();
    auto bare = std::make_shared<pf::ui::TableView>(pf::Rect{0, 0, kWidth, kHeight});
    bare->setDataSource(&rows);
    bare->layoutIfNeeded();

    std::chrono::steady_clock::duration ours{}, raw{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        drag(*table);
        // Cleared before the header is told, so that the owner no longer answers that a reload is
        // running; left true, it would still say so during the next pull.
        owner->loading = false;
        owner->header->refreshScrollViewDataSourceDidFinishLoading(*table);
        const auto between = std::chrono::steady_clock::now();
        state.PauseTiming();
        drag(*bare);
        raw += std::chrono::steady_clock::now() - between;
        state.ResumeTiming();
        ours += between - start;
    }
    // One trigger per iteration is expected; with any other count the timed work was not one pull
    // and reload each time, so the run is reported as an error.
    if (owner->triggers != state.iterations()) state.SkipWithError("a pull did not start its reload");
    table->setDelegate(nullptr);
    table->setDataSource(nullptr);
    bare->setDataSource(nullptr);
    state.counters["ratio_to_raw"] = nanosPerIteration(ours, state.iterations()) / nanosPerIteration(raw, state.iterations());
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

BENCHMARK(BM_PullWithHeader)->Unit(benchmark::kMicrosecond);
