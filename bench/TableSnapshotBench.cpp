// The snapshot of a phone screen showing a table of 50 rows (each a title, a detail line and an
// icon) at scale 2, against bare Cairo and Pango drawing what the snapshot shows (the rows in view:
// backgrounds, icons, texts, separators) into a picture of the same size and layout, in the same
// iterations (see BareScreen.h).

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/BareScreen.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/table/TableView.h"
#include "platform/ui/table/TableViewDataSource.h"

namespace {

constexpr int kRows = 50;
constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
constexpr double kIcon = 24;

// Hours wrap after 24 rows, so row 23 reads "Hour 23:00" and row 24 starts again at "Hour 0:00";
// titles repeat within the 50 rows.
std::string title(int row) { return "Hour " + std::to_string(row % 24) + ":00"; }
// The remainder is taken before the subtraction, so values run from -5 to 24: row 0 gives -5, row
// 29 gives 24, row 30 gives -5 again. The texts therefore vary in sign and width.
std::string detail(int row) { return std::to_string(row % 30 - 5) + " °C, light rain, wind 12 km/h"; }

// A blue square icon of kIcon points at the scale.
std::shared_ptr<const pf::Image> icon() {
    // 24 points at scale 2 make a side of 48 pixels, hence 48 * 48 * 4 = 9216 bytes below.
    const int side = static_cast<int>(kIcon * kScale);
    pf::Data pixels(static_cast<std::size_t>(side * side * 4));
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 40;
        pixels[i + 1] = 120;
        pixels[i + 2] = 220;
        pixels[i + 3] = 255;
    }
    auto image = pf::Image::fromPixels(side, side, pf::Image::PixelLayout::RGBA8, static_cast<std::size_t>(side) * 4, pixels);
    image->setScale(kScale);
    return std::make_shared<const pf::Image>(*image);
}

class Hours : public pf::ui::TableViewDataSource {
public:
    int numberOfRowsInSection(pf::ui::TableView&, int) override { return kRows; }
    std::shared_ptr<pf::ui::TableViewCell> cellForRowAtIndexPath(pf::ui::TableView& table,
                                                                const pf::ui::IndexPath& indexPath) override {
        auto cell = table.dequeueReusableCellWithIdentifier("Hour");
        // A reused cell still carries the row it last showed, so title, detail and icon are set
        // below on both paths.
        if (!cell) cell = std::make_shared<pf::ui::TableViewCell>(pf::ui::TableViewCell::Style::Subtitle, "Hour");
        cell->textLabel().setText(title(indexPath.row));
        cell->detailTextLabel()->setText(detail(indexPath.row));
        cell->imageView().setImage(icon_);
        return cell;
    }

private:
    // Built once with the data source and shared by the cells, so no icon pixels are generated
    // while rows are filled.
    std::shared_ptr<const pf::Image> icon_ = icon();
};

double nanosPerIteration(std::chrono::steady_clock::duration elapsed, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

void BM_TableScreenSnapshot(benchmark::State& state) {
    // Declared before the table, which is given its plain address, so it is destroyed after the
    // local table pointer.
    Hours hours;
    auto table = std::make_shared<pf::ui::TableView>(pf::Rect{0, 0, kWidth, kHeight});
    table->setDataSource(&hours);
    // Layout runs before the items are gathered from the table, and both happen once, outside the
    // timed loop.
    table->layoutIfNeeded();
    const std::vector<barescreen::Item> items = barescreen::gather(*table);
    barescreen::Drawer drawer;

    std::chrono::steady_clock::duration ours{}, bare{};
    double oursCpu = 0, bareCpu = 0;
    // Kept outside the loop because the last pair is written out and compared afterwards.
    std::optional<pf::Image> shot, bareShot;
    for (auto _ : state) {
        // Processor time is read outside the wall clock readings on both sides, so its span
        // slightly encloses the wall span.
        const double cpuStart = barescreen::processSeconds();
        const auto start = std::chrono::steady_clock::now();
        shot = pf::ui::snapshot(*table, kScale);
        if (!shot) state.SkipWithError("no snapshot");
        benchmark::DoNotOptimize(shot);
        const auto between = std::chrono::steady_clock::now();
        oursCpu += barescreen::processSeconds() - cpuStart;
        // The benchmark's own reported time leaves out the bare drawing; the ratios come from the
        // separate sums kept here.
        state.PauseTiming();
        const double bareCpuStart = barescreen::processSeconds();
        const auto bareStart = std::chrono::steady_clock::now();
        bareShot = drawer.draw(items, {kWidth, kHeight}, kScale);
        benchmark::DoNotOptimize(bareShot);
        bare += std::chrono::steady_clock::now() - bareStart;
        bareCpu += barescreen::processSeconds() - bareCpuStart;
        state.ResumeTiming();
        // The end point was taken before the pause, so adding it this late brings in none of the
        // bare drawing.
        ours += between - start;
    }
    table->setDataSource(nullptr);
    // Both sides share the iteration count, so this equals the ratio of the totals: 30 ms against
    // 20 ms gives 1.5.
    state.counters["ratio_to_raw"] = nanosPerIteration(ours, state.iterations()) / nanosPerIteration(bare, state.iterations());
    state.counters["cpu_ratio"] = oursCpu / bareCpu;
    barescreen::writePictures("table-snapshot", shot, bareShot);
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

BENCHMARK(BM_TableScreenSnapshot)->Unit(benchmark::kMillisecond);
