// A warm tile hit of the map service (a PNG layer tile and a JPEG background tile read from the
// disk cache into a descriptor) beside a bare libpng or libjpeg decode of the same file, and the
// composition of a background picture from 8 cached tiles. Each reports the ratio to its bare
// decode, the process's peak resident memory and its growth while the benchmark ran, and the
// pixel bytes one operation holds at its peak.

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/resource.h>

#include <chrono>
#include <csetjmp>
#include <filesystem>
#include <memory>
#include <vector>

#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "tools/feed-server/MapTileGenerator.h"

namespace {

namespace fs = std::filesystem;
using vbase::KEImageDescriptor;

const pf::Date kFrame(1782036900);  // 2026-06-21 10:15 UTC

std::shared_ptr<KEImageDescriptor> tile(std::optional<std::string> layer, std::int64_t col, std::int64_t row) {
    auto request = std::make_shared<KEImageDescriptor>();
    request->setZoomLevel(5);
    request->setCol(col);
    request->setRow(row);
    request->setName("tile_" + std::to_string(row));
    if (layer) {
        request->setParameter(layer);
        request->setDtg(kFrame);
    }
    return request;
}

struct Fixture {
    std::shared_ptr<vbase::MapService> service;
    std::shared_ptr<vbase::MapParameterDescriptor> layer;
    fs::path pngFile;
    fs::path jpegFile;
};

// Eight background tiles (level 5, columns 32 to 35, rows 6 and 7) and one radar tile on disk.
const Fixture& fixture() {
    static const Fixture made = [] {
        pf::RunLoop::main();
        const auto sandbox = fs::temp_directory_path() / "veltrano-tile-cache-bench";
        fs::remove_all(sandbox);
        pf::Environment::current().setSandboxRoot(sandbox);
        Fixture f;
        f.service = std::make_shared<vbase::MapService>();
        for (std::int64_t col = 32; col <= 35; ++col) {
            for (std::int64_t row = 6; row <= 7; ++row) {
                f.service->saveImageToDisk(*tools::MapTileGenerator::backgroundTile(5, col, row), *tile(std::nullopt, col, row));
            }
        }
        f.service->saveImageToDisk(*tools::MapTileGenerator::layerTile("rad_eu", kFrame, 5, 34, 6),
                                   *tile("rad_eu", 34, 6));
        f.pngFile = *f.service->tileCache().tileFile(*tile("rad_eu", 34, 6));
        f.jpegFile = *f.service->tileCache().tileFile(*tile(std::nullopt, 34, 6));
        f.layer = std::make_shared<vbase::MapParameterDescriptor>();
        auto area = std::make_shared<vbase::MapArea>();
        area->setMaxZoom(vbase::MenuNumber::fromValue(pf::Value(std::int64_t{5})));
        f.layer->setMapArea(area);
        f.layer->setParamID("rad_eu");
        return f;
    }();
    return made;
}

double peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss);
}

double nanosPerIteration(std::chrono::steady_clock::duration elapsed, std::int64_t iterations) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(iterations);
}

std::size_t barePNGDecode(const fs::path& file) {
    const pf::Data bytes = *pf::FileManager::defaultManager().readFile(file);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return 0;
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return 0;
    return pixels.size();
}

struct JPEGError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

std::size_t bareJPEGDecode(const fs::path& file) {
    const pf::Data bytes = *pf::FileManager::defaultManager().readFile(file);
    jpeg_decompress_struct info{};
    JPEGError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<JPEGError*>(common->err)->jump, 1); };
    std::vector<std::uint8_t> pixels;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
    pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels.size();
}

template <class Bare>
double bareNanos(const fs::path& file, Bare bare, std::int64_t iterations) {
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t i = 0; i < iterations; ++i) benchmark::DoNotOptimize(bare(file));
    return nanosPerIteration(std::chrono::steady_clock::now() - start, iterations);
}

template <class Bare>
void warmTileHit(benchmark::State& state, bool png, Bare bare) {
    const Fixture& f = fixture();
    const double peakBefore = peakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto request = png ? tile("rad_eu", 34, 6) : tile(std::nullopt, 34, 6);
        f.service->loadImageForImageDescriptor(request, false, [](std::shared_ptr<pf::Image> picture, pf::Error) {
            benchmark::DoNotOptimize(picture);
        });
        if (!request->image()) state.SkipWithError("no tile on disk");
    }
    const double ours = nanosPerIteration(std::chrono::steady_clock::now() - start, state.iterations());
    state.counters["peak_rss_growth_kB"] = peakKilobytes() - peakBefore;
    state.counters["peak_rss_kB"] = peakKilobytes();
    auto request = png ? tile("rad_eu", 34, 6) : tile(std::nullopt, 34, 6);
    f.service->loadImageFromDisk(*request, false);
    state.counters["pixel_bytes"] = request->image() ? static_cast<double>(request->image()->bytes().size()) : 0;
    state.counters["ratio_to_raw"] = ours / bareNanos(png ? f.pngFile : f.jpegFile, bare, state.iterations());
}

void BM_WarmTileHitPNG(benchmark::State& state) { warmTileHit(state, true, barePNGDecode); }
void BM_WarmTileHitJPEG(benchmark::State& state) { warmTileHit(state, false, bareJPEGDecode); }

template <class Bare>
void bareDecode(benchmark::State& state, const fs::path& file, Bare bare) {
    const double peakBefore = peakKilobytes();
    std::size_t pixels = 0;
    for (auto _ : state) benchmark::DoNotOptimize(pixels = bare(file));
    state.counters["peak_rss_growth_kB"] = peakKilobytes() - peakBefore;
    state.counters["pixel_bytes"] = static_cast<double>(pixels);
}

void BM_BarePNGDecode(benchmark::State& state) { bareDecode(state, fixture().pngFile, barePNGDecode); }
void BM_BareJPEGDecode(benchmark::State& state) { bareDecode(state, fixture().jpegFile, bareJPEGDecode); }

// The background picture of the worked example: 600 × 300 pixels from the 8 tiles, composed
// each time (the kept picture is removed between iterations), beside 8 bare JPEG decodes.
void BM_ComposeFromEightCachedTiles(benchmark::State& state) {
    const Fixture& f = fixture();
    const vbase::MapRect region{{9.0, 54.0}, 8.0, 8.0};
    const double peakBefore = peakKilobytes();
    double composing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(vbase::MapService::getCacheDirectory());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        bool composed = false;
        f.service->backgroundImageForParameter(f.layer, region, {300, 150}, 2,
                                               [&](std::shared_ptr<pf::Image> picture, pf::Error error) {
                                                   composed = picture && !error;
                                               });
        composing += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        if (!composed) state.SkipWithError("not composed from the disk");
    }
    state.counters["peak_rss_growth_kB"] = peakKilobytes() - peakBefore;
    state.counters["peak_rss_kB"] = peakKilobytes();
    // The eight decoded tiles, the bitmap and the picture made from it are alive together.
    double pixels = 2.0 * 600 * 300 * 4;
    for (std::int64_t col = 32; col <= 35; ++col) {
        for (std::int64_t row = 6; row <= 7; ++row) {
            auto request = tile(std::nullopt, col, row);
            f.service->loadImageFromDisk(*request, false);
            if (request->image()) pixels += static_cast<double>(request->image()->bytes().size());
        }
    }
    state.counters["pixel_bytes"] = pixels;
    const double bare = bareNanos(f.jpegFile, bareJPEGDecode, state.iterations());
    state.counters["ratio_to_8_raw_decodes"] = composing / static_cast<double>(state.iterations()) / (8 * bare);
}

}  // namespace

BENCHMARK(BM_WarmTileHitPNG)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarePNGDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarmTileHitJPEG)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareJPEGDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeFromEightCachedTiles)->Unit(benchmark::kMillisecond);
