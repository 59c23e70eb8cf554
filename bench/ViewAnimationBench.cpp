// 1000 view animations, each its own block moving one view, advanced on the virtual clock until
// every completion has run, against the same property writes made directly, in the same
// iterations.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/view/View.h"

namespace {

constexpr int kViews = 1000;
constexpr double kDuration = 0.3;

double nanosPerIteration(std::chrono::steady_clock::duration elapsed, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

std::vector<std::shared_ptr<pf::ui::View>> makeViews() {
    std::vector<std::shared_ptr<pf::ui::View>> views;
    auto root = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 375, 667});
    for (int i = 0; i < kViews; ++i) {
        auto view = std::make_shared<pf::ui::View>(pf::Rect{0, 0, 40, 40});
        root->addSubview(view);
        views.push_back(view);
    }
    views.push_back(root);  // keeps the tree
    return views;
}

void BM_ViewAnimationsToCompletion(benchmark::State& state) {
    pf::Environment::current().setClock(std::make_shared<pf::VirtualClock>());
    const auto animated = makeViews();
    const auto direct = makeViews();
    std::chrono::steady_clock::duration ours{}, bare{};
    double x = 0;
    for (auto _ : state) {
        x = x == 0 ? 100 : 0;
        int completed = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kViews; ++i) {
            pf::ui::View& view = *animated[static_cast<std::size_t>(i)];
            pf::ui::View::animateWithDuration(kDuration, [&view, x] { view.setCenter({x + 20, 20}); },
                                              [&completed](bool) { ++completed; });
        }
        pf::RunLoop::main().advance(kDuration);
        const auto between = std::chrono::steady_clock::now();
        if (completed != kViews) state.SkipWithError("not every animation completed");
        for (int i = 0; i < kViews; ++i) direct[static_cast<std::size_t>(i)]->setCenter({x + 20, 20});
        benchmark::ClobberMemory();
        bare += std::chrono::steady_clock::now() - between;
        ours += between - start;
    }
    state.counters["ratio_to_raw"] = nanosPerIteration(ours, state.iterations()) / nanosPerIteration(bare, state.iterations());
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

BENCHMARK(BM_ViewAnimationsToCompletion)->Unit(benchmark::kMillisecond);
