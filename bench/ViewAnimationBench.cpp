// 1000 coloured views on a phone screen, each moved by its own animation block with a completion,
// shown at 60 Hz on the virtual clock until every completion has run: at each frame the clock
// moves on, what each view shows is read (its presentation) and the screen is drawn at scale 2.
// Beside it, in the same iterations, a bare side animating the same without our animation
// machinery: per view a start, an end and a completion in a plain list; at each frame the same
// ease-in-ease-out curve solved, the same squares placed and drawn with Cairo into a picture of
// the same size; the completions run after the last frame. Goal: at most 2 times the bare side,
// as the ratio of the medians of both sides.
//
// Our renderer draws the layers' model values, which are final as soon as a block has run: our
// frames show the views where they end up, the bare ones on their way. The work per frame is the
// same (the same squares filled, the same values eased); the last frames agree.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "bench/BareScreen.h"
#include "bench/Median.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/view/View.h"

namespace {

using benchsupport::median;

using Clock = std::chrono::steady_clock;

constexpr int kViews = 1000;
constexpr double kDuration = 0.3;
constexpr int kFrames = 18;  // 0.3 s at 60 Hz
constexpr double kSide = 40;
constexpr double kShift = 15;
constexpr double kWidth = 375;
constexpr double kHeight = 667;
constexpr double kScale = 2;
constexpr double kGoal = 2;

double seconds(Clock::duration elapsed) { return std::chrono::duration<double>(elapsed).count(); }

// Where view `i` rests before its first move: a grid of eight columns and sixteen rows, the
// thousand views stacked several deep.
pf::Point restingCenter(int i) { return {kSide / 2 + kSide * (i % 8), kSide / 2 + kSide * ((i / 8) % 16)}; }

struct Screen {
    std::shared_ptr<pf::ui::View> root = std::make_shared<pf::ui::View>(pf::Rect{0, 0, kWidth, kHeight});
    std::vector<pf::ui::View*> views;

    Screen() {
        for (int i = 0; i < kViews; ++i) {
            auto view = std::make_shared<pf::ui::View>(pf::Rect{0, 0, kSide, kSide});
            view->setCenter(restingCenter(i));
            view->setBackgroundColor(pf::Color((i % 7) / 6.0, (i % 5) / 4.0, (i % 3) / 2.0, 1));
            root->addSubview(view);
            views.push_back(view.get());
        }
        root->layoutIfNeeded();
    }
};

// The ease-in-ease-out curve, (0.42, 0) and (0.58, 1), solved for x by Newton's method.
double easeInEaseOut(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const auto at = [](double p1, double p2, double s) { return 3 * (1 - s) * (1 - s) * s * p1 + 3 * (1 - s) * s * s * p2 + s * s * s; };
    double s = t;
    for (int i = 0; i < 8; ++i) {
        const double error = at(0.42, 0.58, s) - t;
        if (std::abs(error) < 1e-9) break;
        const double slope = 3 * (1 - s) * (1 - s) * 0.42 + 6 * (1 - s) * s * (0.58 - 0.42) + 3 * s * s * (1 - 0.58);
        if (std::abs(slope) < 1e-6) break;
        s = std::clamp(s - error / slope, 0.0, 1.0);
    }
    return at(0, 1, s);
}

// One bare animation: a view's centre from one x to another over the duration, and its completion.
struct BareAnimation {
    double fromX, toX, y, begin;
    std::function<void(bool)> completion;
};

void BM_ViewAnimationsToCompletion(benchmark::State& state) {
    auto clock = std::make_shared<pf::VirtualClock>();
    pf::Environment::current().setClock(clock);
    const auto now = [&] { return clock->now().timeIntervalSince1970(); };
    Screen ours;
    Screen bareScreen;
    // The bare side draws the squares the screen shows, placed anew at every frame.
    std::vector<barescreen::Item> items = barescreen::gather(*bareScreen.root);
    if (items.size() != static_cast<std::size_t>(kViews)) {
        state.SkipWithError("the bare side found other squares than the views");
        return;
    }
    std::vector<pf::Point> bareCenters;
    for (int i = 0; i < kViews; ++i) bareCenters.push_back(restingCenter(i));
    barescreen::Drawer drawer;
    std::vector<double> oursTimes, bareTimes, oursStart, bareStart;
    std::optional<pf::Image> shot, bareShot;
    bool away = false;
    for (auto _ : state) {
        away = !away;
        const double shift = away ? kShift : 0;

        int completed = 0;
        const auto start = Clock::now();
        const double begin = now();
        for (int i = 0; i < kViews; ++i) {
            pf::ui::View& view = *ours.views[static_cast<std::size_t>(i)];
            const pf::Point to{restingCenter(i).x + shift, restingCenter(i).y};
            pf::ui::View::animateWithDuration(kDuration, [&view, to] { view.setCenter(to); },
                                              [&completed](bool) { ++completed; });
        }
        const auto started = Clock::now();
        for (int frame = 1; frame <= kFrames; ++frame) {
            pf::RunLoop::main().advance(begin + kDuration * frame / kFrames - now());
            for (pf::ui::View* view : ours.views) benchmark::DoNotOptimize(view->layer().presentationValueForKey("position"));
            shot.reset();
            shot = pf::ui::snapshot(*ours.root, kScale);
            benchmark::DoNotOptimize(shot);
        }
        const auto end = Clock::now();
        if (completed != kViews) state.SkipWithError("not every animation completed");

        int bareCompleted = 0;
        const auto bareBegin = Clock::now();
        std::vector<BareAnimation> animations;
        animations.reserve(kViews);
        for (int i = 0; i < kViews; ++i) {
            const pf::Point from = bareCenters[static_cast<std::size_t>(i)];
            animations.push_back({from.x, restingCenter(i).x + shift, from.y, begin,
                                  [&bareCompleted](bool) { ++bareCompleted; }});
        }
        const auto bareStarted = Clock::now();
        for (int frame = 1; frame <= kFrames; ++frame) {
            const double time = begin + kDuration * frame / kFrames;
            for (std::size_t i = 0; i < animations.size(); ++i) {
                const BareAnimation& a = animations[i];
                const double x = a.fromX + (a.toX - a.fromX) * easeInEaseOut((time - a.begin) / kDuration);
                cairo_matrix_init_translate(&items[i].matrix, x - kSide / 2, a.y - kSide / 2);
            }
            bareShot.reset();
            bareShot = drawer.draw(items, {kWidth, kHeight}, kScale);
            benchmark::DoNotOptimize(bareShot);
        }
        for (std::size_t i = 0; i < animations.size(); ++i) {
            bareCenters[i].x = animations[i].toX;
            animations[i].completion(true);
        }
        const auto bareEnd = Clock::now();
        if (bareCompleted != kViews) state.SkipWithError("not every bare animation completed");

        oursTimes.push_back(seconds(end - start));
        bareTimes.push_back(seconds(bareEnd - bareBegin));
        oursStart.push_back(seconds(started - start));
        bareStart.push_back(seconds(bareStarted - bareBegin));
        state.SetIterationTime(oursTimes.back());
    }
    const double ratio = median(oursTimes) / median(bareTimes);
    state.counters["ratio_to_raw"] = ratio;
    state.counters["ours_ms"] = 1e3 * median(oursTimes);
    state.counters["bare_ms"] = 1e3 * median(bareTimes);
    // Making the animations alone, against making the bare list: the share the frames do not hide.
    state.counters["start_ms"] = 1e3 * median(oursStart);
    state.counters["bare_start_ms"] = 1e3 * median(bareStart);
    state.counters["start_ratio"] = median(oursStart) / median(bareStart);
    state.counters["frames"] = kFrames;
    barescreen::writePictures("view-animations", shot, bareShot);
    if (shot && bareShot) state.counters["same_pixels"] = barescreen::sameShare(*shot, *bareShot);
    state.SetLabel(ratio <= kGoal ? "goal: at most 2x; met" : "goal: at most 2x; MISSED");
}

}  // namespace

BENCHMARK(BM_ViewAnimationsToCompletion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
