// The map screen's hot paths beside the bare libraries doing the same work to the same result: an
// animation step (the tick, the next frame shown, its tiles read from the map service's disk cache,
// a snapshot of the phone screen) beside libpng decoding the same tile files and Cairo and Pango
// drawing what the screen shows with them (see BareScreen.h); and a pan's label refresh (the
// cities of the new rectangle filtered off the main thread and placed with their names) beside a
// bare thread filtering the same cities, handed the rectangle and handing the list back, and the
// same placing on the main thread, Pango measuring each name once as the map view does, to the
// same markers and labels (`same_result`). Ours and bare alternate within each iteration, and each
// reports the ratio of the medians to the bare side with its goal (the pan's medians taken per pan
// direction), in wall time and in processor time; the pan also reports its ratios to the earlier
// bare side, which filtered on the main thread and so had no hand-over (`…_to_one_thread`).

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/maps/screen/OVMapViewController.h"
#include "Veltrano/maps/tiled/CATiledLayerX.h"
#include "Veltrano/maps/tiled/MapBackgroundView.h"
#include "Veltrano/maps/tiled/MapCityMarkers.h"
#include "Veltrano/maps/tiled/MapScrollView.h"
#include "Veltrano/maps/tiled/MapTile.h"
#include "Veltrano/maps/tiled/SinglePrecision.h"
#include "Veltrano/shell/appearance/ShellAppearance.h"
#include "Veltrano/shell/store/DataStore.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/menu/MapGroupDescriptor.h"
#include "VeltranoBaseFramework/maps/menu/MapMenuUtilities.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "bench/BarePNGSurface.h"
#include "bench/BareScreen.h"
#include "bench/BenchFolder.h"
#include "bench/ScreenBench.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/text/Font.h"
#include "platform/graphics/text/FontSet.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"
#include "tools/feed-server/FeedServer.h"

namespace {

using namespace screenbench;
using app::OVMapViewController;
using benchsupport::barePNGSurface;

constexpr double kStepGoal = 1.5;
constexpr double kLabelsGoal = 1.3;
constexpr double kLimitSeconds = 60;

// The screen over Berlin on the feed server's radar, in a phone's window, with its frames and
// labels in and every frame's tiles in the map service's disk cache.
struct ShownMap {
    std::unique_ptr<tools::FeedServer> server;
    std::shared_ptr<app::DataStore> store;
    std::shared_ptr<OVMapViewController> screen;
    std::shared_ptr<pf::ui::Window> window;
    std::string failure;

    ShownMap() {
        pf::RunLoop::main();
        auto& environment = pf::Environment::current();
        environment.setSandboxRoot(benchfolder::of("veltrano-map-screen-bench") / "sandbox");
        environment.setResourceRoot(VELTRANO_RESOURCE_ROOT);
        server = std::make_unique<tools::FeedServer>();
        app::ShellContext context;
        context.settings.weatherHost = server->baseURL();
        context.settings.warningHost = server->baseURL();
        context.settings.locationIDHost = server->baseURL();
        context.settings.mapHost = server->baseURL();
        store = app::DataStore::create(std::move(context));
        store->setCityObject(berlin());
        app::ShellAppearance::setupAppearance(nullptr);
        app::MapScreens::registerInterface();
        screen = std::dynamic_pointer_cast<OVMapViewController>(
            pf::ui::Storyboard::named(app::MapScreens::kStoryboard)
                ->instantiateViewControllerWithIdentifier(OVMapViewController::kStoryboardIdentifier));
        window = std::make_shared<pf::ui::Window>(phoneScreen());
        window->setRootViewController(std::make_shared<pf::ui::NavigationController>(screen));
        window->makeKeyAndVisible();
        if (!pf::RunLoop::main().runUntil([&] { return !screen->dtgs().empty() && screen->currentDtg() >= 0; },
                                          kLimitSeconds)) {
            failure = "no radar frames";
            return;
        }
        if (!screen->currentGroup() || screen->currentGroup()->groupID() != std::optional<std::string>("rad")) {
            failure = "the screen chose no radar group";
            return;
        }
        settle();
        pf::RunLoop::main().runUntil([&] { return !screen->scrollView().locations().empty(); }, kLimitSeconds);
        settle();
    }
    ~ShownMap() {
        if (screen && screen->isPlaying()) screen->stopAnimation();
        if (window) window->setRootViewController(nullptr);
        pf::RunLoop::main().runUntilIdle();
    }

    void settle() const {
        for (int i = 0; i < 3; ++i) {
            pf::RunLoop::main().runUntil([&] { return !screen->mapService()->hasPendingDownloads(); }, kLimitSeconds);
            pf::RunLoop::main().runUntilIdle();
            window->layoutIfNeeded();
        }
    }
};

ShownMap& shown() {
    static ShownMap made;
    return made;
}

// ---- An animation step --------------------------------------------------------------------------

// What the screen shows on one frame, gathered before timing: the items, the tile pictures among
// them with their files, and the texts that frame changes.
struct Frame {
    std::vector<barescreen::Item> items;
    std::vector<std::pair<std::shared_ptr<const pf::Image>, fs::path>> tiles;
    std::vector<std::string> changedTexts;
};

// The weather tiles on screen with the disk-cache file each was read from.
std::vector<std::pair<std::shared_ptr<const pf::Image>, fs::path>> tilesOnScreen(const OVMapViewController& screen) {
    std::vector<std::pair<std::shared_ptr<const pf::Image>, fs::path>> tiles;
    const auto& map = screen.scrollView();
    const auto index = static_cast<std::size_t>(screen.currentDtg());
    const auto mtime = index < screen.mtimes().size() ? screen.mtimes()[index].dateValue() : std::nullopt;
    for (std::int64_t row = map.firstVisibleRow(); row <= map.lastVisibleRow(); ++row) {
        for (std::int64_t column = map.firstVisibleColumn(); column <= map.lastVisibleColumn(); ++column) {
            if (row < 0 || column < 0) continue;
            const app::MapTile* tile =
                map.getVisibleTileForRow(static_cast<std::uint64_t>(row), static_cast<std::uint64_t>(column));
            if (!tile || !tile->contents()) continue;
            vbase::KEImageDescriptor request;
            request.setRow(row);
            request.setCol(column);
            request.setZoomLevel(screen.currentZoomLevel());
            request.setParameter(screen.currentParameterDesc()->paramID());
            request.setDtg(screen.dtgs()[index]);
            request.setMtime(mtime);
            request.setName(pf::format("tile_%ld", static_cast<long>(row)));
            if (auto file = screen.mapService()->tileCache().tileFile(request)) tiles.emplace_back(tile->contents(), *file);
        }
    }
    return tiles;
}

// The background map is a tiled layer: our renderer draws the tiles the layer keeps for the zoom
// shown, where the gatherer recorded the layer's own drawing of the whole plane at scale 1 (one
// level-0 picture, stretched). The bare side shows those same tile pictures in its place.
void showBackgroundTiles(std::vector<barescreen::Item>& items, const app::MapScrollView& map) {
    const app::MapBackgroundView& view = map.tileContainerView();
    pf::ui::TiledLayer& layer = view.tiledLayer();
    const pf::Rect plane = layer.bounds();
    const pf::Rect visible = view.convertRectFromView(map.bounds(), &map).intersection(plane);
    const auto recorded = std::find_if(items.begin(), items.end(), [&](const barescreen::Item& item) {
        return item.kind == barescreen::Item::Kind::Recording && item.rect == plane;
    });
    if (recorded == items.end()) return;
    std::vector<barescreen::Item> tiles;
    for (const pf::ui::TiledLayer::Tile& tile : layer.tilesFor(visible, recorded->matrix.xx * kScale * layer.contentsScale())) {
        std::shared_ptr<const pf::Image> image = tile.image ? tile.image : layer.drawTile(tile);
        if (!image) continue;
        barescreen::Item picture;
        picture.kind = barescreen::Item::Kind::Picture;
        picture.matrix = recorded->matrix;
        picture.clips = recorded->clips;
        picture.alpha = recorded->alpha;
        picture.picture = std::move(image);
        picture.rect = tile.rect;
        tiles.push_back(std::move(picture));
    }
    const auto at = items.erase(recorded);
    items.insert(at, tiles.begin(), tiles.end());
}

// One round of the animation gathered; made once, as the timed steps go round again.
struct PlayingScreen {
    std::vector<Frame> frames;
    std::string failure;

    explicit PlayingScreen(ShownMap& s) {
        if (!s.failure.empty()) {
            failure = s.failure;
            return;
        }
        auto& screen = *s.screen;
        screen.startStopButtonPressed(&screen.startStopButton());
        const auto n = screen.dtgs().size();
        // One round with downloads: afterwards every frame's tiles lie in the disk cache.
        for (std::size_t i = 0; i < n; ++i) {
            s.settle();
            screen.timerFired();
        }
        s.settle();
        frames.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const auto next = static_cast<std::size_t>(screen.currentDtg() + 1) % n;
            screen.timerFired();
            s.window->layoutIfNeeded();
            if (static_cast<std::size_t>(screen.currentDtg()) != next || screen.mapService()->hasPendingDownloads()) {
                failure = "a tick found tiles still loading";
                return;
            }
            Frame& frame = frames[next];
            frame.items = barescreen::gather(*s.window);
            showBackgroundTiles(frame.items, screen.scrollView());
            frame.tiles = tilesOnScreen(screen);
        }
        barescreen::markChangedTexts(frames);
    }
};

void BM_MapScreenAnimationStep(benchmark::State& state) {
    ShownMap& s = shown();
    static PlayingScreen playing(s);
    if (!playing.failure.empty()) return state.SkipWithError(playing.failure.c_str());
    auto& screen = *s.screen;
    const auto n = playing.frames.size();
    barescreen::Drawer drawer;
    Timings timings;
    std::optional<pf::Image> shot, bareShot;
    std::size_t skipped = 0;
    for (auto _ : state) {
        const auto next = static_cast<std::size_t>(screen.currentDtg() + 1) % n;
        const Frame& frame = playing.frames[next];
        const Spent ours = spent([&] {
            screen.timerFired();
            s.window->layoutIfNeeded();
            // The last pictures go before the next are made: holding two of each would have the
            // allocator map fresh pages for every one, a cost of this loop, not of either side.
            shot.reset();
            shot = pf::ui::snapshot(*s.window, kScale);
            benchmark::DoNotOptimize(shot);
        });
        const Spent bare = spent([&] {
            for (const auto& key : frame.changedTexts) drawer.forgetLayout(key);
            for (const auto& [picture, file] : frame.tiles) drawer.setSurface(picture, barePNGSurface(file));
            bareShot.reset();
            bareShot = drawer.draw(frame.items, {kWidth, kHeight}, kScale);
            benchmark::DoNotOptimize(bareShot);
        });
        skipped += static_cast<std::size_t>(screen.currentDtg()) != next;
        timings.add(ours, bare);
    }
    if (skipped > 0) return state.SkipWithError("ticks were skipped: tiles were still loading");
    comparePictures(state, "map-screen-step", shot, bareShot);
    state.counters["frames"] = static_cast<double>(n);
    state.counters["tiles"] = static_cast<double>(playing.frames.front().tiles.size());
    state.counters["ratio_to_raw"] = timings.ratio();
    state.counters["cpu_ratio"] = timings.cpuRatio();
    state.counters["goal"] = kStepGoal;
}

// ---- A pan's label refresh ----------------------------------------------------------------------

using BareCities = std::vector<const vbase::OVMapCityAnnotation*>;

// The cities strictly inside the rectangle, longitude and latitude in single precision.
void bareFilter(const app::MapCityMarkers::Cities& all, const vbase::MapRect& rect, BareCities& found) {
    const float west = static_cast<float>(rect.origin.x), east = static_cast<float>(rect.origin.x + rect.width);
    const float north = static_cast<float>(rect.origin.y), south = static_cast<float>(rect.origin.y + rect.height);
    found.clear();
    for (const auto& city : all) {
        if (!city || !city->longitude() || !city->latitude()) continue;
        const float lon = city->longitude()->floatValue(), lat = city->latitude()->floatValue();
        if (west < lon && lon < east && south < lat && lat < north) found.push_back(city.get());
    }
}

// The filtering off the main thread, as the map screen must do it: a thread of its own sleeps
// until it is handed a rectangle, finds its cities and hands the list back; the main thread waits
// for it as the main loop does, awake for 50 µs, then asleep until told.
class BareFilterThread {
public:
    BareFilterThread() : thread_([this] { run(); }) {}
    ~BareFilterThread() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        asked_.notify_one();
        thread_.join();
    }
    BareFilterThread(const BareFilterThread&) = delete;
    BareFilterThread& operator=(const BareFilterThread&) = delete;

    const BareCities& find(const app::MapCityMarkers::Cities& all, const vbase::MapRect& rect) {
        {
            std::lock_guard lock(mutex_);
            all_ = &all;
            rect_ = rect;
            request_ = true;
            done_.store(false, std::memory_order_relaxed);
        }
        asked_.notify_one();
        const auto start = Clock::now();
        while (!done_.load(std::memory_order_acquire) && Clock::now() - start < std::chrono::microseconds(50))
            std::this_thread::yield();
        std::unique_lock lock(mutex_);
        answered_.wait(lock, [&] { return done_.load(std::memory_order_relaxed); });
        return found_;
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        while (true) {
            asked_.wait(lock, [&] { return stopping_ || request_; });
            if (stopping_) return;
            request_ = false;
            const auto* all = all_;
            const vbase::MapRect rect = rect_;
            lock.unlock();
            bareFilter(*all, rect, found_);
            lock.lock();
            done_.store(true, std::memory_order_release);
            answered_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable asked_, answered_;
    const app::MapCityMarkers::Cities* all_ = nullptr;
    vbase::MapRect rect_{};
    bool request_ = false, stopping_ = false;
    std::atomic<bool> done_{false};
    BareCities found_;
    std::thread thread_;
};

// The same placing as the map view's, of the cities found: a dot for each of a shown rank that
// meets no earlier one, fading in from the pass's start, then its name beside it, centred on the
// dot, where it meets no other dot or name. Each name is measured by Pango once per rank and kept,
// as the map view keeps it.
struct BareLabels {
    BareLabels() = default;
    BareLabels(const BareLabels&) = delete;
    BareLabels& operator=(const BareLabels&) = delete;
    ~BareLabels() {
        for (auto& [level, rank] : ranks)
            if (rank.font) pango_font_description_free(rank.font);
        if (layout) g_object_unref(layout);
    }

    // The rectangles' intersection test written out on their edges (every size here is positive).
    static bool meet(const pf::Rect& a, const pf::Rect& b) {
        return std::max(a.x, b.x) < std::min(a.x + a.width, b.x + b.width) &&
               std::max(a.y, b.y) < std::min(a.y + a.height, b.y + b.height);
    }

    struct Placed {
        pf::Rect dot;
        const vbase::OVMapCityAnnotation* city;
        std::optional<pf::Rect> label;
    };

    const std::vector<Placed>& place(const BareCities& found, const app::MapScrollView& map) {
        const double zoom = map.zoomScale();
        const pf::Point origin = map.tileContainerView().frame().origin();
        fadeStart = Clock::now();
        placed.clear();
        for (const auto* city : found) {
            const int level = city->level();
            if (level > map.resolution() || level > 4) continue;
            const double side = level <= 1 ? 8 : level == 2 ? 7 : 6;
            const pf::Point plane = app::MapScrollView::calculateScaledPosition(
                {city->longitude()->floatValue(), city->latitude()->floatValue()});
            const pf::Rect dot{app::nearestWholeInSinglePrecision(plane.x * zoom + origin.x - side / 2),
                               app::nearestWholeInSinglePrecision(plane.y * zoom + origin.y - side / 2), side, side};
            bool free = true;
            for (std::size_t i = 0; i < placed.size() && free; ++i) free = !meet(dot, placed[i].dot);
            if (free) placed.push_back({dot, city, std::nullopt});
        }
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const auto& name = placed[i].city->name();
            if (!name || name->empty()) continue;
            const pf::Size size = sizeOf(*name, placed[i].city->level());
            const pf::Rect& dot = placed[i].dot;
            const pf::Rect label{dot.maxX() + 1, dot.y + app::nearestWholeInSinglePrecision((dot.height - size.height) / 2),
                                 size.width, app::nearestWholeInSinglePrecision(size.height)};
            bool free = true;
            for (std::size_t j = 0; j < placed.size() && free; ++j) {
                free = (j == i || !meet(label, placed[j].dot)) && !(placed[j].label && meet(label, *placed[j].label));
            }
            if (free) placed[i].label = label;
        }
        benchmark::DoNotOptimize(placed.data());
        benchmark::DoNotOptimize(fadeStart);
        return placed;
    }

private:
    // The name's size in its rank's font, 15 points less the rank, heavy.
    pf::Size sizeOf(const std::string& name, int level) {
        Rank& rank = ranks[level];
        if (const auto found = rank.sizes.find(name); found != rank.sizes.end()) return found->second;
        if (!layout) layout = pango_layout_new(pf::FontSet::shared().contextForThisThread());
        if (!rank.font)
            rank.font = pf::Font::systemFontOfSize(app::MapCityMarkers::kLabelFontSize - level, pf::Font::Weight::Heavy)
                            .makeDescription();
        pango_layout_set_font_description(layout, rank.font);
        pango_layout_set_text(layout, name.c_str(), static_cast<int>(name.size()));
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        const pf::Size size{logical.width / double(PANGO_SCALE), logical.height / double(PANGO_SCALE)};
        rank.sizes.emplace(name, size);
        return size;
    }

    struct Rank {
        PangoFontDescription* font = nullptr;
        std::unordered_map<std::string, pf::Size> sizes;
    };
    PangoLayout* layout = nullptr;
    std::unordered_map<int, Rank> ranks;
    std::vector<Placed> placed;
    // Where the dots' fade starts, as the drawing will need it.
    Clock::time_point fadeStart;
};

// What the map view shows, in the placing's terms: each marker's frame and its label's frame.
std::vector<BareLabels::Placed> shownLabels(const app::MapScrollView& map) {
    std::vector<BareLabels::Placed> shown;
    const auto& cities = map.locations();
    const auto& views = map.cities().locationViews();
    for (std::size_t i = 0; i < views.size(); ++i) {
        const pf::Rect frame = views[i]->frame();
        std::optional<pf::Rect> label;
        if (const pf::ui::View* view = app::MapCityMarkers::labelOf(*views[i]))
            label = view->frame().offsetBy(frame.x, frame.y);
        shown.push_back({frame, cities[i].get(), label});
    }
    return shown;
}

bool sameLabels(const std::vector<BareLabels::Placed>& ours, const std::vector<BareLabels::Placed>& bare) {
    return std::equal(ours.begin(), ours.end(), bare.begin(), bare.end(), [](const auto& a, const auto& b) {
        return a.dot == b.dot && a.city == b.city && a.label == b.label;
    });
}

void BM_MapScreenPanLabels(benchmark::State& state) {
    ShownMap& s = shown();
    if (!s.failure.empty()) return state.SkipWithError(s.failure.c_str());
    auto& screen = *s.screen;
    if (screen.isPlaying()) screen.stopAnimation();
    s.settle();
    auto& map = screen.scrollView();
    // Two rectangles a screen's width apart: no city of one is shown in the other.
    const vbase::MapRect here = map.currentBounds();
    const vbase::MapRect east{{here.origin.x + here.width, here.origin.y}, here.width, here.height};
    const vbase::MapRect pans[] = {east, here};
    const auto shownNow = [&] { return map.locations().empty() ? nullptr : map.locations().front().get(); };
    // Kept from pan to pan, as the map view keeps its sizes: only the first pans measure.
    BareFilterThread filter;
    BareLabels bare;
    // The earlier bare side, which filtered on the main thread, for the figure beside.
    BareLabels oneThread;
    BareCities foundHere;
    // By pan: the two show different numbers of cities (east of the place fewer), so each side's
    // median is taken per pan; a median of both kinds mixed half and half falls on either by chance.
    std::vector<double> ours[2], raw[2], oursCpu[2], rawCpu[2], old[2], oldCpu[2];
    std::size_t oursShown[2] = {}, bareShown[2] = {}, oursLabels[2] = {}, bareLabels[2] = {};
    bool same[2] = {true, true};
    // The pans go on alternating from one run to the next: a run that started where the last one
    // ended would pan to the labels already shown and wait for a change that never comes.
    static std::size_t step = 0;
    const auto labelled = [](const std::vector<BareLabels::Placed>& placed) {
        return static_cast<std::size_t>(std::count_if(placed.begin(), placed.end(), [](const auto& p) { return p.label; }));
    };
    for (auto _ : state) {
        const std::size_t pan = step++ % 2;
        const vbase::MapRect& rect = pans[pan];
        const auto* before = shownNow();
        const double cpuStart = barescreen::processSeconds();
        const auto start = Clock::now();
        screen.mapBoundDidChangeToRect(map, rect);
        const bool placed = pf::RunLoop::main().runUntil([&] { return shownNow() != before; }, kLimitSeconds);
        const auto middle = Clock::now();
        const double cpuMiddle = barescreen::processSeconds();
        const auto& result = bare.place(filter.find(screen.cities(), rect), map);
        const auto end = Clock::now();
        const double cpuEnd = barescreen::processSeconds();
        bareFilter(screen.cities(), rect, foundHere);
        oneThread.place(foundHere, map);
        const auto last = Clock::now();
        const double cpuLast = barescreen::processSeconds();
        if (!placed) return state.SkipWithError("a pan showed the same labels");
        oursShown[pan] = map.locations().size();
        bareShown[pan] = result.size();
        const auto shownThere = shownLabels(map);
        oursLabels[pan] = labelled(shownThere);
        bareLabels[pan] = labelled(result);
        same[pan] = same[pan] && sameLabels(shownThere, result);
        ours[pan].push_back(std::chrono::duration<double>(middle - start).count());
        raw[pan].push_back(std::chrono::duration<double>(end - middle).count());
        old[pan].push_back(std::chrono::duration<double>(last - end).count());
        oursCpu[pan].push_back(cpuMiddle - cpuStart);
        rawCpu[pan].push_back(cpuEnd - cpuMiddle);
        oldCpu[pan].push_back(cpuLast - cpuEnd);
    }
    state.counters["cities"] = static_cast<double>(screen.cities().size());
    state.counters["shown_east"] = static_cast<double>(oursShown[0]);
    state.counters["bare_shown_east"] = static_cast<double>(bareShown[0]);
    state.counters["shown_here"] = static_cast<double>(oursShown[1]);
    state.counters["bare_shown_here"] = static_cast<double>(bareShown[1]);
    state.counters["labels_east"] = static_cast<double>(oursLabels[0]);
    state.counters["bare_labels_east"] = static_cast<double>(bareLabels[0]);
    state.counters["labels_here"] = static_cast<double>(oursLabels[1]);
    state.counters["bare_labels_here"] = static_cast<double>(bareLabels[1]);
    state.counters["badges"] = static_cast<double>(screen.weatherCities().size());
    // 1 when every pan showed the very markers and labels the bare side placed.
    state.counters["same_result"] = same[0] && same[1] ? 1 : 0;
    const auto both = [](const std::vector<double> (&times)[2]) { return median(times[0]) + median(times[1]); };
    const double oursBoth = both(ours), oursCpuBoth = both(oursCpu);
    if (both(raw) > 0) state.counters["ratio_to_raw"] = oursBoth / both(raw);
    if (both(rawCpu) > 0) state.counters["cpu_ratio"] = oursCpuBoth / both(rawCpu);
    if (both(old) > 0) state.counters["ratio_to_one_thread"] = oursBoth / both(old);
    if (both(oldCpu) > 0) state.counters["cpu_ratio_to_one_thread"] = oursCpuBoth / both(oldCpu);
    for (std::size_t pan = 0; pan < 2; ++pan) {
        const double bareMedian = median(raw[pan]);
        if (bareMedian > 0) state.counters[pan == 0 ? "ratio_east" : "ratio_here"] = median(ours[pan]) / bareMedian;
    }
    state.counters["ours_us"] = oursBoth / 2 * 1e6;
    state.counters["bare_us"] = both(raw) / 2 * 1e6;
    state.counters["goal"] = kLabelsGoal;
}

}  // namespace

// Long enough to get past the start of a run, when the allocator still maps fresh pages for the
// step's pictures and both sides run cold.
BENCHMARK(BM_MapScreenAnimationStep)->Unit(benchmark::kMillisecond)->MinTime(5);
BENCHMARK(BM_MapScreenPanLabels)->Unit(benchmark::kMillisecond);
