// A warm tile hit of the map service (a PNG layer tile and a JPEG background tile read from the
// disk cache into a descriptor) beside a bare libpng or libjpeg decode of the same file, and the
// composition of a background picture from 8 cached tiles. Each reports the ratio to its bare
// decode, the process's peak resident memory and its growth while the benchmark ran, and the
// pixel bytes one operation holds at its peak. The composition's bare side does what the service
// does with the raw libraries: decodes the same tiles with libjpeg, draws them with Cairo into the
// same picture, encodes it once with libpng and writes it durably, timed in the same iterations
// as ours; each ratio is printed beside its goal.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <fcntl.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csetjmp>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/BareJPEGSurface.h"
#include "VeltranoBaseFramework/maps/menu/MapParameterDescriptor.h"
#include "bench/BareDurableWrite.h"
#include "bench/BenchFolder.h"
#include "VeltranoBaseFramework/maps/pictures/MapPictureLayout.h"
#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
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
        pf::Environment::current().setSandboxRoot(benchfolder::of("veltrano-tile-cache-bench") / "sandbox");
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

// A tile read from the disk against a bare decode, and a picture composed from tiles against
// the bare libraries composing it.
constexpr double kTileHitGoal = 1.2;
constexpr double kComposeGoal = 1.3;

double peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss);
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
void warmTileHit(benchmark::State& state, bool png, Bare bare) {
    const Fixture& f = fixture();
    const double peakBefore = peakKilobytes();
    // Each iteration times ours and then the bare decode, so a busy machine weighs on both alike.
    double ours = 0, bareTime = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Our picture is released before the bare decode starts, as the bare one is released at
        // its end: kept alive, it made the bare side take fresh pages for its own pixels.
        {
            auto request = png ? tile("rad_eu", 34, 6) : tile(std::nullopt, 34, 6);
            f.service->loadImageForImageDescriptor(request, false, [](std::shared_ptr<pf::Image> picture, pf::Error) {
                benchmark::DoNotOptimize(picture);
            });
            if (!request->image()) state.SkipWithError("no tile on disk");
        }
        const auto bareStart = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bare(png ? f.pngFile : f.jpegFile));
        const auto end = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(bareStart - start).count();
        bareTime += std::chrono::duration<double>(end - bareStart).count();
        state.SetIterationTime(std::chrono::duration<double>(bareStart - start).count());
    }
    state.counters["peak_rss_growth_kB"] = peakKilobytes() - peakBefore;
    state.counters["peak_rss_kB"] = peakKilobytes();
    auto request = png ? tile("rad_eu", 34, 6) : tile(std::nullopt, 34, 6);
    f.service->loadImageFromDisk(*request, false);
    state.counters["pixel_bytes"] = request->image() ? static_cast<double>(request->image()->bytes().size()) : 0;
    if (bareTime > 0) state.counters["ratio_to_raw"] = ours / bareTime;
    state.counters["goal"] = kTileHitGoal;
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


// The picture of `layout` from its background tiles with the bare libraries; its PNG's size.
std::size_t bareCompose(const Fixture& f, const vbase::MapPictureLayout& layout, const fs::path& out) {
    const int width = layout.pixelWidth();
    const int height = layout.pixelHeight();
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(picture);
    const auto requests = layout.tileRequests(std::nullopt, std::nullopt);
    for (std::size_t index = 0; index < requests.size(); ++index) {
        cairo_surface_t* tile = benchsupport::bareTileSurface(*f.service->tileCache().tileFile(*requests[index]));
        if (!tile) continue;
        // The square counts y up from the bottom edge; Cairo counts down from the top.
        const pf::Rect square = layout.tileSquare(index);
        const double top = height - square.y - square.height;
        cairo_save(cr);
        cairo_rectangle(cr, square.x, top, square.width, square.height);
        cairo_clip(cr);
        cairo_translate(cr, square.x, top);
        cairo_scale(cr, square.width / cairo_image_surface_get_width(tile), square.height / cairo_image_surface_get_height(tile));
        cairo_set_source_surface(cr, tile, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(tile);
    }
    cairo_destroy(cr);
    cairo_surface_flush(picture);
    // Cairo's premultiplied words to the straight RGBA a PNG holds.
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(data + stride * y);
        std::uint8_t* target = rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, target += 4) {
            const std::uint32_t argb = source[x];
            const std::uint32_t alpha = argb >> 24;
            auto straight = [alpha](std::uint32_t c) {
                return static_cast<std::uint8_t>(alpha == 0 ? 0 : (c * 255 + alpha / 2) / alpha);
            };
            target[0] = straight((argb >> 16) & 0xFF);
            target[1] = straight((argb >> 8) & 0xFF);
            target[2] = straight(argb & 0xFF);
            target[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    cairo_surface_destroy(picture);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr)) return 0;
    png.resize(size);
    barefiles::durableWrite(out, png);
    return size;
}

// The background picture of the worked example: 600 × 300 pixels from the 8 tiles, composed
// each time (the kept picture is removed between iterations), beside the same picture made with
// the bare libraries in the same iteration, one after the other, so that a busy machine weighs
// on both alike.
const vbase::MapRect kRegion{{9.0, 54.0}, 8.0, 8.0};

void BM_ComposeFromEightCachedTiles(benchmark::State& state) {
    const Fixture& f = fixture();
    const auto layout = vbase::MapPictureLayout::make(*f.layer, kRegion, {300, 150}, 2);
    const fs::path out = benchfolder::of("veltrano-tile-cache-bench") / "bare-picture.png";
    const double peakBefore = peakKilobytes();
    double composing = 0, bareComposing = 0;
    std::size_t bareBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(vbase::MapService::getCacheDirectory());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        bool composed = false;
        f.service->backgroundImageForParameter(f.layer, kRegion, {300, 150}, 2,
                                               [&](std::shared_ptr<pf::Image> picture, pf::Error error) {
                                                   composed = picture && !error;
                                               });
        const auto between = std::chrono::steady_clock::now();
        bareBytes = bareCompose(f, *layout, out);
        const auto end = std::chrono::steady_clock::now();
        composing += std::chrono::duration<double, std::nano>(between - start).count();
        bareComposing += std::chrono::duration<double, std::nano>(end - between).count();
        state.SetIterationTime(std::chrono::duration<double>(between - start).count());
        if (!composed) state.SkipWithError("not composed from the disk");
    }
    if (bareBytes == 0) state.SkipWithError("the bare picture was not encoded");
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
    state.counters["tiles"] = static_cast<double>(layout->tileCount());
    state.counters["bare_png_bytes"] = static_cast<double>(bareBytes);
    if (bareComposing > 0) state.counters["ratio_to_raw"] = composing / bareComposing;
    state.counters["goal"] = kComposeGoal;
}

}  // namespace

BENCHMARK(BM_WarmTileHitPNG)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarePNGDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WarmTileHitJPEG)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareJPEGDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeFromEightCachedTiles)->UseManualTime()->Unit(benchmark::kMillisecond);
