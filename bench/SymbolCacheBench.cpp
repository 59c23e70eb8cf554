// The weather symbol's three paths beside the bare work they stand for: a cold composition
// (layers drawn, PNG encoded and written to the cache) against bare Cairo painting the same
// decoded layers into the same rectangles plus the PNG encode and write; a memory hit against a
// bare pf::MemoryCache lookup under a key built with snprintf; a disk hit against a bare file read
// and PNG decode. Each reports the ratio to its bare counterpart, measured in the same run.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "VeltranoUIFramework/symbols/OVWeatherSymbols.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/CairoSurface.h"
#include "platform/graphics/MemoryCache.h"
#include "platform/ui/view/Screen.h"

namespace {

namespace fs = std::filesystem;

// Sun, cloud 5 (thunder), rain showers with thunder: three layers.
constexpr std::int64_t kCode = 1221220;
const pf::Size kSize{64, 64};

void prepare() {
    static const bool prepared = [] {
        const auto sandbox = fs::temp_directory_path() / "veltrano-symbol-bench";
        fs::remove_all(sandbox);
        pf::Environment::current().setSandboxRoot(sandbox);
        pf::Environment::current().setResourceRoot(VELTRANO_RESOURCE_ROOT);
        pf::UserDefaults::standardUserDefaults().removeObjectForKey("symbolSet");
        pf::ui::Screen::mainScreen().setScale(2);
        return true;
    }();
    (void)prepared;
}

double nanosPerIteration(std::chrono::steady_clock::duration elapsed, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

struct Layer {
    pf::CairoSurface::Pointer pixels;
    pf::Rect rect;
};

// The decoded layers of the code and the rectangles the composition puts them in.
std::vector<Layer> bareLayers(vui::OVCompoundSymbol& symbol) {
    symbol.symbolForCode(kCode, kSize);
    std::vector<Layer> layers;
    const std::pair<std::string, pf::Rect> named[] = {{symbol.precNameForSymbol(kCode), symbol.precRect()},
                                                      {symbol.celestialNameForSymbol(kCode), symbol.celestrialRect()},
                                                      {symbol.cloudNameForSymbol(kCode), symbol.cloudRect()}};
    for (const auto& [name, rect] : named) {
        const std::optional<pf::Image> image = vui::OVWeatherSymbols::imageForSymbolName(name);
        if (image) layers.push_back({pf::CairoSurface::fromImage(*image), rect});
    }
    return layers;
}

void paintAndWrite(const std::vector<Layer>& layers, const pf::Rect& canvas, const fs::path& file) {
    const int w = static_cast<int>(canvas.width), h = static_cast<int>(canvas.height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    for (const Layer& layer : layers) {
        const double sw = cairo_image_surface_get_width(layer.pixels.get());
        const double sh = cairo_image_surface_get_height(layer.pixels.get());
        cairo_save(cr);
        // The layout's rectangles count y up from the bottom edge.
        cairo_rectangle(cr, layer.rect.x, h - layer.rect.y - layer.rect.height, layer.rect.width, layer.rect.height);
        cairo_clip(cr);
        cairo_translate(cr, layer.rect.x, h - layer.rect.y - layer.rect.height);
        cairo_scale(cr, layer.rect.width / sw, layer.rect.height / sh);
        cairo_set_source_surface(cr, layer.pixels.get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_write_to_png(surface, file.c_str());
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void BM_SymbolColdComposition(benchmark::State& state) {
    prepare();
    vui::OVCompoundSymbol symbol;
    symbol.setUseCache(true);
    double ours = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vui::OVWeatherSymbols::clearCache();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!symbol.symbolForCode(kCode, kSize)) state.SkipWithError("no symbol");
        ours += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    ours /= static_cast<double>(state.iterations());

    vui::OVCompoundSymbol layout;
    const std::vector<Layer> layers = bareLayers(layout);
    const fs::path file = vui::OVWeatherSymbols::documentsDir() / "bare.png";
    const auto bareStart = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < state.iterations(); ++i) paintAndWrite(layers, layout.canvas(), file);
    state.counters["ratio_to_raw"] = ours / nanosPerIteration(std::chrono::steady_clock::now() - bareStart, state.iterations());
    state.SetLabel("no goal set; ratio only");
}

void BM_SymbolMemoryHit(benchmark::State& state) {
    prepare();
    vui::OVWeatherSymbols::clearCache();
    vui::OVCompoundSymbol symbol;
    symbol.setUseCache(true);
    const std::optional<pf::Image> drawn = symbol.symbolForCode(kCode, kSize);
    if (!drawn) return state.SkipWithError("no symbol");
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(symbol.symbolForCode(kCode, kSize));
    const double ours = nanosPerIteration(std::chrono::steady_clock::now() - start, state.iterations());

    // A caller holds a code and a size, not a key: the bare side builds the same key as cheaply as
    // C can before its lookup, so the ratio shows what the symbol's own path adds to that work.
    pf::MemoryCache<pf::Image> bare;
    const std::string key = symbol.cacheKeyForCode(kCode, std::nullopt, kSize, 2);
    bare.setObject(key, *drawn, drawn->bytes().size());
    const auto bareKey = [](std::int64_t code, const pf::Size& size, double scale) {
        char text[96];
        const int n = std::snprintf(text, sizeof text, "%d+%lld+%04.2f+%04.2f+%2.2f.png", 0,
                                    static_cast<long long>(code), size.width, size.height, scale);
        return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
    };
    if (bareKey(kCode, kSize, 2) != key) return state.SkipWithError("the bare key differs");
    const auto bareStart = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < state.iterations(); ++i) {
        benchmark::DoNotOptimize(bare.object(bareKey(kCode, kSize, 2)));
    }
    state.counters["ratio_to_raw"] = ours / nanosPerIteration(std::chrono::steady_clock::now() - bareStart, state.iterations());
    state.SetLabel("no goal set; ratio only");
}

std::size_t readAndDecode(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const pf::Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<pf::Image> image = pf::Image::decode(bytes);
    return image ? image->bytes().size() : 0;
}

void BM_SymbolDiskHit(benchmark::State& state) {
    prepare();
    vui::OVWeatherSymbols::clearCache();
    vui::OVCompoundSymbol symbol;
    symbol.setUseCache(true);
    if (!symbol.symbolForCode(kCode, kSize)) return state.SkipWithError("no symbol");
    const fs::path file = vui::OVWeatherSymbols::documentsDir() / symbol.cacheKeyForCode(kCode, std::nullopt, kSize, 2);
    double ours = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vui::OVWeatherSymbols::symbolCache().removeAllObjects();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!symbol.symbolForCode(kCode, kSize)) state.SkipWithError("no symbol");
        ours += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    }
    ours /= static_cast<double>(state.iterations());

    const auto bareStart = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < state.iterations(); ++i) benchmark::DoNotOptimize(readAndDecode(file));
    state.counters["ratio_to_raw"] = ours / nanosPerIteration(std::chrono::steady_clock::now() - bareStart, state.iterations());
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

BENCHMARK(BM_SymbolColdComposition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SymbolMemoryHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SymbolDiskHit)->Unit(benchmark::kMicrosecond);
