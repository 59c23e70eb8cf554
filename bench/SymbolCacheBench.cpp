// The weather symbol's three paths beside the bare work they stand for: a cold composition
// (layers drawn, PNG encoded and written to the cache) against bare Cairo doing the same work in
// the same iterations: the layers, whose decoded pixels both sides keep in memory (ours in the
// named-image cache), turned into surfaces at each drawing, painted into the same rectangles, the
// canvas turned into a picture, its PNG encoded and durably written; a memory hit against a
// bare pf::MemoryCache lookup under a key built with snprintf; a disk hit against a bare file read
// and PNG decode. Each reports the ratio to its bare counterpart, measured in the same run.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <png.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "VeltranoUIFramework/symbols/OVCompoundSymbol.h"
#include "bench/BareDurableWrite.h"
#include "bench/BenchFolder.h"
#include "VeltranoUIFramework/symbols/OVWeatherSymbols.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/CairoSurface.h"
#include "platform/graphics/ImageSet.h"
#include "platform/graphics/MemoryCache.h"
#include "platform/ui/view/Screen.h"

namespace {

namespace fs = std::filesystem;

// Sun, cloud 5 (thunder), rain showers with thunder: three layers.
constexpr std::int64_t kCode = 1221220;
const pf::Size kSize{64, 64};

void prepare() {
    static const bool prepared = [] {
        pf::Environment::current().setSandboxRoot(benchfolder::of("veltrano-symbol-bench"));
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

// One layer of the code: its pixels as the symbol set's image cache holds them (decoded once,
// straight RGBA) and the rectangle the composition puts it in.
struct Layer {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    pf::Rect rect;
};

// The layers of the code, read from the files of the default symbol set; none when one does not decode.
std::vector<Layer> bareLayers(vui::OVCompoundSymbol& symbol) {
    symbol.symbolForCode(kCode, kSize);
    std::vector<Layer> layers;
    const pf::Bundle& application = pf::Bundle::forDeliverable("Veltrano");
    const std::pair<std::string, pf::Rect> named[] = {{symbol.precNameForSymbol(kCode), symbol.precRect()},
                                                      {symbol.celestialNameForSymbol(kCode), symbol.celestrialRect()},
                                                      {symbol.cloudNameForSymbol(kCode), symbol.cloudRect()}};
    for (const auto& [name, rect] : named) {
        // A layer the set has no picture for is left out, by ours as well.
        const auto choice = name.empty() ? std::nullopt : pf::ImageSet::find(application.resourcePath(), "symbols_0/" + name, 2);
        if (!choice) continue;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, choice->file.c_str())) return {};
        image.format = PNG_FORMAT_RGBA;
        Layer layer{static_cast<int>(image.width), static_cast<int>(image.height),
                    std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image)), rect};
        if (!png_image_finish_read(&image, nullptr, layer.rgba.data(), 0, nullptr)) return {};
        layers.push_back(std::move(layer));
    }
    return layers;
}

// The layer's pixels premultiplied into a Cairo surface of their own, as each drawing of an image does.
cairo_surface_t* bareLayerSurface(const Layer& layer) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layer.width, layer.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    for (int y = 0; y < layer.height; ++y) {
        const std::uint8_t* source = layer.rgba.data() + static_cast<std::size_t>(y) * layer.width * 4;
        auto* target = reinterpret_cast<std::uint32_t*>(data + stride * static_cast<std::size_t>(y));
        for (int x = 0; x < layer.width; ++x, source += 4) {
            const std::uint32_t a = source[3];
            const auto times = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            target[x] = a << 24 | times(source[0]) << 16 | times(source[1]) << 8 | times(source[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

cairo_status_t appendPNGBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}


// The composition with Cairo alone: each layer's pixels turned into a surface and painted into
// its rectangle, the canvas turned into a picture (straight bytes in RGBA order, as the platform's images hold
// them), encoded as PNG and written to the cache folder.
std::optional<pf::Image> bareCompose(const std::vector<Layer>& layers, const pf::Rect& canvas, const fs::path& file) {
    const int w = static_cast<int>(canvas.width), h = static_cast<int>(canvas.height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    for (const Layer& layer : layers) {
        cairo_surface_t* pixels = bareLayerSurface(layer);
        const double sw = cairo_image_surface_get_width(pixels);
        const double sh = cairo_image_surface_get_height(pixels);
        cairo_save(cr);
        // The layout's rectangles count y up from the bottom edge.
        cairo_rectangle(cr, layer.rect.x, h - layer.rect.y - layer.rect.height, layer.rect.width, layer.rect.height);
        cairo_clip(cr);
        cairo_translate(cr, layer.rect.x, h - layer.rect.y - layer.rect.height);
        cairo_scale(cr, layer.rect.width / sw, layer.rect.height / sh);
        cairo_set_source_surface(cr, pixels, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(pixels);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    pf::Data rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(data + stride * static_cast<std::size_t>(y));
        std::uint8_t* target = rgba.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, target += 4) {
            target[0] = static_cast<std::uint8_t>(source[x] >> 16);
            target[1] = static_cast<std::uint8_t>(source[x] >> 8);
            target[2] = static_cast<std::uint8_t>(source[x]);
            target[3] = static_cast<std::uint8_t>(source[x] >> 24);
        }
    }
    std::vector<std::uint8_t> png;
    cairo_surface_write_to_png_stream(surface, appendPNGBytes, &png);
    cairo_surface_destroy(surface);
    barefiles::durableWrite(file, png);
    return pf::Image::fromPixels(w, h, pf::Image::PixelLayout::RGBA8Premultiplied, static_cast<std::size_t>(w) * 4,
                                 std::move(rgba));
}

void BM_SymbolColdComposition(benchmark::State& state) {
    prepare();
    vui::OVCompoundSymbol symbol;
    symbol.setUseCache(true);
    vui::OVCompoundSymbol layout;
    const std::vector<Layer> layers = bareLayers(layout);
    if (layers.empty()) return state.SkipWithError("the symbol set has no layer of the code");
    // Each iteration times ours and then the bare composition, so a busy disk weighs on both alike.
    double ours = 0, bare = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vui::OVWeatherSymbols::clearCache();
        const fs::path bareFile = vui::OVWeatherSymbols::documentsDir() / "bare.png";
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!symbol.symbolForCode(kCode, kSize)) state.SkipWithError("no symbol");
        const auto between = std::chrono::steady_clock::now();
        if (!bareCompose(layers, layout.canvas(), bareFile)) state.SkipWithError("no bare symbol");
        const auto end = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double, std::nano>(between - start).count();
        bare += std::chrono::duration<double, std::nano>(end - between).count();
        state.SetIterationTime(std::chrono::duration<double>(between - start).count());
    }
    state.counters["ratio_to_raw"] = ours / bare;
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

BENCHMARK(BM_SymbolColdComposition)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SymbolMemoryHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SymbolDiskHit)->Unit(benchmark::kMicrosecond);
