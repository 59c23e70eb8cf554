// A four-tab interface (each tab a navigation controller around a screen of 40 views) made from
// registered storyboards, loaded and laid out, against the same tree built by hand, in the same
// iterations.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Environment.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Window.h"

namespace {

using pf::Rect;
using namespace pf::ui;

// Measures what the storyboard and nib-builder layer adds to building the same views directly.
// buildRows holds the layout once and takes a maker, ByHand or ThroughBuilder, so the two trees
// differ in how views are made and not in what they show. registerStoryboards must run before
// Storyboard::named is asked for a tab. Both sides then pass through showTabs, which takes a
// function giving one controller per tab name, and the benchmark sums their times apart.
const std::vector<std::string> kTabs{"graphs", "weather", "more", "maps"};
constexpr int kRows = 10;

double nanosPerIteration(std::chrono::steady_clock::duration elapsed, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

// A screen of rows, each a container with an icon, a title and a value; outlets to the titles.
class RowsScreen : public ViewController {
public:
    // Filled by buildRows, one per row; the benchmark counts them to check that a screen was
    // really loaded.
    std::vector<std::shared_ptr<Label>> titles;
};

// Builds the rows with `make`, which makes each view (through a nib builder or by hand).
template <class Make>
void buildRows(RowsScreen& screen, View& root, Make&& make) {
    for (int row = 0; row < kRows; ++row) {
        // Row n starts at 64 + 44n, so the last, row 9, spans 460 to 504. The view type must be
        // named because it cannot be deduced from the frame, and `template` is needed as Make is a
        // template parameter.
        auto container = make.template operator()<View>(Rect{0, 64.0 + row * 44, 375, 44});
        auto icon = make.template operator()<ImageView>(Rect{16, 6, 32, 32});
        auto title = make.template operator()<Label>(Rect{60, 0, 200, 44});
        title->setText("Row " + std::to_string(row));
        auto value = make.template operator()<Label>(Rect{270, 0, 90, 44});
        value->setText("21 °C");
        container->addSubview(icon);
        container->addSubview(title);
        container->addSubview(value);
        // The container counts as a view too, so 10 rows of 4 make the screen's 40.
        root.addSubview(container);
        screen.titles.push_back(title);
    }
}

struct ByHand {
    template <class T>
    std::shared_ptr<T> operator()(const Rect& frame) const {
        return std::make_shared<T>(frame);
    }
};

// Holds the builder by reference, so it must not outlive the scene callback that received it.
struct ThroughBuilder {
    NibBuilder& builder;
    template <class T>
    std::shared_ptr<T> operator()(const Rect& frame) const {
        return builder.make<T>(frame);
    }
};

class HandBuiltScreen : public RowsScreen {
public:
    void loadView() override {
        // The base class goes first, so that the root view exists when the rows are added to it.
        ViewController::loadView();
        buildRows(*this, view(), ByHand{});
    }
};

// Gives each tab a storyboard of two scenes, with "navigation" as the entry and "rows" as its
// content. The library may call a benchmark function more than once while it settles the iteration
// count, so the same names can be registered again.
void registerStoryboards() {
    for (const std::string& tab : kTabs) {
        Storyboard::registerScene<RowsScreen>(tab, "rows", {.view = [](RowsScreen& screen, View& root, NibBuilder& b) {
                                                            buildRows(screen, root, ThroughBuilder{b});
                                                        }});
        Storyboard::registerScene<NavigationController>(tab, "navigation", {.setUp = [](NavigationController& nav, NibBuilder& b) {
                                                            // Looks up "rows" in the storyboard being
                                                            // instantiated, so the identifier must match the
                                                            // scene registered above.
                                                            nav.setViewControllers({b.storyboard()->instantiateViewControllerWithIdentifier("rows")});
                                                        }});
        Storyboard::setInitialScene(tab, "navigation");
    }
}

// The tab interface in a window with every tab's screen loaded, laid out.
std::shared_ptr<Window> showTabs(const std::function<std::shared_ptr<ViewController>(const std::string&)>& makeTab) {
    auto tabs = std::make_shared<TabBarController>();
    TabBarController::Controllers controllers;
    for (const std::string& tab : kTabs) controllers.push_back(makeTab(tab));
    tabs->setViewControllers(controllers);
    auto window = std::make_shared<Window>();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    // Asks for the top screen of every tab, not just the one on show, so that both sides build all
    // 160 row views (4 × 40) within the timing. A controller that is no navigation controller, or
    // has nothing on top, is passed over.
    for (const auto& controller : controllers) {
        auto* navigation = dynamic_cast<NavigationController*>(controller.get());
        if (navigation && navigation->topViewController()) navigation->topViewController()->loadViewIfNeeded();
    }
    // Comes after the loading, so that the newly added rows are part of the layout pass.
    window->layoutIfNeeded();
    return window;
}

void BM_FourTabsFromStoryboards(benchmark::State& state) {
    // Set before any interface is built. The measurements read steady_clock directly and do not
    // depend on it.
    pf::Environment::current().setClock(std::make_shared<pf::VirtualClock>());
    registerStoryboards();
    std::chrono::steady_clock::duration ours{}, bare{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto fromStoryboards = showTabs([](const std::string& tab) {
            return Storyboard::named(tab)->instantiateInitialViewController();
        });
        benchmark::DoNotOptimize(fromStoryboards.get());
        const auto between = std::chrono::steady_clock::now();
        auto byHand = showTabs([](const std::string&) {
            return std::make_shared<NavigationController>(std::make_shared<HandBuiltScreen>());
        });
        benchmark::DoNotOptimize(byHand.get());
        // Reads the clock as soon as the hand-built tree is done; our share uses two readings
        // already taken, so adding it afterwards costs the bare side nothing.
        bare += std::chrono::steady_clock::now() - between;
        ours += between - start;
        state.PauseTiming();
        for (const auto& window : {fromStoryboards, byHand}) {
            auto* tabs = dynamic_cast<TabBarController*>(window->rootViewController());
            auto* first = dynamic_cast<NavigationController*>(tabs->viewControllers().front().get());
            // Checks the first tab of both windows. The cast fits either side, since
            // HandBuiltScreen derives from RowsScreen.
            if (dynamic_cast<RowsScreen*>(first->topViewController())->titles.size() != kRows) state.SkipWithError("rows missing");
        }
        // Both trees are released while timing is paused, so tearing them down counts neither in
        // the sums nor in the library's time.
        fromStoryboards.reset();
        byHand.reset();
        state.ResumeTiming();
    }
    // Both sums are divided by the same iteration count, so this is total over total: 3 ms against
    // 2 ms gives 1.5.
    state.counters["ratio_to_raw"] = nanosPerIteration(ours, state.iterations()) / nanosPerIteration(bare, state.iterations());
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

// Without manual time, the library's own time column covers both builds together; the ratio is
// what tells them apart.
BENCHMARK(BM_FourTabsFromStoryboards)->Unit(benchmark::kMicrosecond);
