// Dragging the lower thumb of the wind range: 100 accepted moves, each stored in the user
// defaults (a durable write of their property list) and the thumb and bars moved, beside 100
// bare durable writes of the same property list's bytes plus the same four frame changes on plain
// views, in the same iterations. Reports the ratio of the medians beside its goal.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/wind/settings/WindMinMaxSlider.h"
#include "bench/BareDurableWrite.h"
#include "bench/BenchFolder.h"
#include "bench/Median.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/view/Window.h"

namespace {

using benchsupport::median;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kMoves = 100;

void BM_WindSliderDrag(benchmark::State& state) {
    pf::RunLoop::main();
    const fs::path sandbox = benchfolder::of("veltrano-wind-slider-bench") / "sandbox";
    fs::remove_all(sandbox);
    fs::create_directories(sandbox);
    pf::Environment::current().setSandboxRoot(sandbox);
    auto& defaults = pf::UserDefaults::standardUserDefaults();
    defaults.setDouble(10, app::keys::kThresholdMin);
    defaults.setDouble(30, app::keys::kThresholdMax);

    pf::ui::Window window;
    auto slider = std::make_shared<app::WindMinMaxSlider>(pf::Rect{10, 100, 300, 30});
    window.addSubview(slider);
    slider->setupSlider();
    window.layoutIfNeeded();
    // The touches go straight to the slider (no window hit test): in its own coordinates.
    const auto at = [](double x) { return pf::Point{x, 15}; };

    // The bare side's views and bytes: the same property list the defaults hold, four frames.
    std::vector<std::shared_ptr<pf::ui::View>> views;
    for (int i = 0; i < 4; ++i) views.push_back(std::make_shared<pf::ui::View>());
    const fs::path bareFile = sandbox / "bare.plist";
    std::vector<double> ours, raw;
    int accepted = 0;
    for (auto _ : state) {
        // Back to the start, untimed.
        defaults.setDouble(10, app::keys::kThresholdMin);
        slider->setDefaults();
        slider->setupSlider();
        const pf::Rect thumb = slider->minSlider().frame();
        const double start = thumb.x + thumb.width / 2;
        const auto bytes = pf::PropertyList::write(pf::Value(pf::Dictionary{{app::keys::kThresholdMin, pf::Value(12.5)},
                                                                             {app::keys::kThresholdMax, pf::Value(30.0)}}),
                                                   pf::PropertyList::Format::Binary);
        const std::vector<std::uint8_t> plist = bytes ? std::vector<std::uint8_t>(bytes->begin(), bytes->end()) : std::vector<std::uint8_t>{};

        const auto bareStart = Clock::now();
        for (int move = 0; move < kMoves; ++move) {
            barefiles::durableWrite(bareFile, plist);
            const double x = start + 0.5 * (move + 1);
            views[0]->setFrame({x, 0, 30, 30});
            views[1]->setFrame({0, 12, x, 6});
            views[2]->setFrame({x + 15, 12, 120 - x, 6});
            views[3]->setFrame({150, 12, 150, 6});
        }
        const auto oursStart = Clock::now();
        pf::ui::Touch touch(at(start), 0);
        slider->beginTrackingWithTouch(touch, nullptr);
        for (int move = 0; move < kMoves; ++move) {
            touch.update(at(start + 0.5 * (move + 1)), 0.01 * move, pf::ui::Touch::Phase::Moved);
            slider->continueTrackingWithTouch(touch, nullptr);
        }
        const auto end = Clock::now();
        slider->endTrackingWithTouch(&touch, nullptr);
        accepted = static_cast<int>(std::lround((slider->minSlider().frame().x - thumb.x) / 0.5));
        raw.push_back(std::chrono::duration<double>(oursStart - bareStart).count());
        ours.push_back(std::chrono::duration<double>(end - oursStart).count());
        state.SetIterationTime(ours.back());
    }
    if (accepted < kMoves - 1) state.SkipWithError("the drag moved the thumb less than asked");
    state.counters["accepted_moves"] = accepted;
    state.counters["median_ms"] = 1e3 * median(ours);
    state.counters["bare_median_ms"] = 1e3 * median(raw);
    state.counters["ratio_to_raw"] = median(ours) / median(raw);
    state.counters["goal"] = 1.5;
    fs::remove_all(sandbox);
}

}  // namespace

BENCHMARK(BM_WindSliderDrag)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
