// A map picture of Berlin from the picture loader with every cache warm (the menu and the frame
// list in memory, the tiles in the tile cache), beside bare Cairo compositing the same tiles from
// the tile cache (libjpeg for the background, Cairo's PNG reader for the radar frame). The
// composed pictures the loader keeps are dropped before each of its turns, so that it composes the
// tiles each time as the bare side does rather than reading back the finished picture; composing
// them, the loader must keep them, so the bare side does the same work: each tile drawn scaled
// into its square of the picture (the squares of the loader's layout, taken before timing), the
// background and the radar frame each in a picture of its own, each written as PNG (straight
// alpha, libpng's fast settings, as ours) into a file kept durably as the platform keeps its
// pictures, the place's dot drawn on the frame after it was kept, then both laid over each other
// into the picture delivered. Ours and bare alternate within each iteration; the ratio is printed
// beside its goal.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/pictures/MapPictureLayout.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "bench/BareDurableWrite.h"
#include "bench/BareJPEGSurface.h"
#include "bench/BenchFolder.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/CairoSurface.h"
#include "platform/graphics/Image.h"
#include "tools/feed-server/FeedServer.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kGoal = 1.5;
constexpr pf::Size kSize{150, 100};
constexpr double kScale = 2;

// The loader asking the fixture server.
class BenchLoader : public app::WeatherMapTileLoader {
public:
    explicit BenchLoader(std::string host) : host_(std::move(host)) {}
    std::optional<std::string> serverForService(const pf::Object&) override { return host_; }
    std::optional<std::string> serverForMenuOfService(const pf::Object&) override { return host_; }

private:
    std::string host_;
};

// A tile file and the square it is drawn into, in picture pixels from the top-left corner.
struct PlacedTile {
    fs::path file;
    double x, y, side;
};

struct Fixture {
    std::unique_ptr<tools::FeedServer> server;
    std::shared_ptr<BenchLoader> loader;
    std::shared_ptr<vbase::LocationResult> berlin;
    std::vector<PlacedTile> backgroundTiles;
    std::vector<PlacedTile> layerTiles;
    // The place in picture pixels from the top-left corner.
    double placeX = 0, placeY = 0;
    fs::path bareFolder;
};

// The tiles of `layout` as the tile cache keeps them, each with its square turned to y downwards.
std::vector<PlacedTile> placedTiles(vbase::MapService& service, const vbase::MapPictureLayout& layout,
                                    const std::optional<std::string>& layerID, const std::optional<pf::Date>& dtg) {
    std::vector<PlacedTile> tiles;
    const auto requests = layout.tileRequests(layerID, dtg);
    for (std::size_t index = 0; index < requests.size(); ++index) {
        const auto file = service.tileCache().tileFile(*requests[index]);
        if (!file || !fs::exists(*file)) return {};
        const pf::Rect square = layout.tileSquare(index);
        tiles.push_back({*file, square.x, layout.pixelHeight() - square.y - square.height, square.width});
    }
    return tiles;
}

std::optional<app::MapParameterImage> picture(const Fixture& f) {
    std::optional<app::MapParameterImage> got;
    f.loader->loadMapTileForLocation(f.berlin, kSize, [&](std::optional<app::MapParameterImage> answer) { got = answer; });
    pf::RunLoop::main().runUntil([&] { return got.has_value(); }, 30);
    return got;
}

const Fixture& fixture() {
    static const Fixture made = [] {
        pf::RunLoop::main();
        pf::Environment::current().setSandboxRoot(benchfolder::of("veltrano-map-picture-bench") / "sandbox");
        Fixture f;
        f.server = std::make_unique<tools::FeedServer>();
        f.loader = std::make_shared<BenchLoader>(f.server->baseURL());
        f.berlin = std::make_shared<vbase::LocationResult>();
        f.berlin->setUid(vbase::Number(18228265));
        f.berlin->setLatitude(vbase::Number(52.52));
        f.berlin->setLongitude(vbase::Number(13.40));
        // The feed's radar layers are drawn over the background map.
        const auto first = picture(f);
        if (!first || !first->descriptor) {
            std::fprintf(stderr, "map picture bench: the first request gave %s\n", first ? "the placeholder" : "nothing");
            return f;
        }
        // The squares of the loader's own layout for the layer it chose, over the tiles it stored.
        const auto& layer = *first->descriptor;
        const auto region = app::WeatherMapTileLoader::regionForLayer(layer, static_cast<float>(52.52),
                                                                      static_cast<float>(13.40));
        const auto layout = vbase::MapPictureLayout::make(layer, region, {kSize.width, kSize.height}, kScale);
        if (!layout) return f;
        auto service = f.loader->mapService();
        if (vbase::boolValue(layer.transparent())) {
            f.backgroundTiles = placedTiles(*service, *layout, std::nullopt, std::nullopt);
        }
        f.layerTiles = placedTiles(*service, *layout, layer.paramID(), first->dtg);
        const vbase::MapPoint place = layout->placePosition({static_cast<float>(13.40), static_cast<float>(52.52)});
        f.placeX = place.x;
        f.placeY = place.y;
        f.bareFolder = benchfolder::of("veltrano-map-picture-bench") / "bare";
        fs::create_directories(f.bareFolder);
        return f;
    }();
    return made;
}

// Each tile scaled into its square, edges padded and filtered as the platform draws pictures.
void drawTiles(cairo_t* cairo, const std::vector<PlacedTile>& tiles, bool jpeg) {
    for (const PlacedTile& placed : tiles) {
        cairo_surface_t* tile = jpeg ? benchsupport::bareTileSurface(placed.file)
                                     : cairo_image_surface_create_from_png(placed.file.c_str());
        if (!tile) continue;
        const double side = cairo_image_surface_get_width(tile);
        cairo_save(cairo);
        cairo_rectangle(cairo, placed.x, placed.y, placed.side, placed.side);
        cairo_clip(cairo);
        cairo_translate(cairo, placed.x, placed.y);
        cairo_scale(cairo, placed.side / side, placed.side / side);
        cairo_set_source_surface(cairo, tile, 0, 0);
        cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
        cairo_paint(cairo);
        cairo_restore(cairo);
        cairo_surface_destroy(tile);
    }
}

// The surface as a PNG of straight RGBA written with libpng's fast settings, kept durably.
void keepAsPNG(cairo_surface_t* surface, const fs::path& file) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(stride) * y);
        std::uint8_t* out = rgba.data() + static_cast<std::size_t>(width) * 4 * y;
        for (int x = 0; x < width; ++x, out += 4) {
            const std::uint32_t a = row[x] >> 24;
            const auto straight = [a](std::uint32_t c) { return a == 0 ? 0u : std::min(255u, (c * 255 + a / 2) / a); };
            out[0] = static_cast<std::uint8_t>(straight(row[x] >> 16 & 0xFF));
            out[1] = static_cast<std::uint8_t>(straight(row[x] >> 8 & 0xFF));
            out[2] = static_cast<std::uint8_t>(straight(row[x] & 0xFF));
            out[3] = static_cast<std::uint8_t>(a);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    image.flags |= PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
    std::vector<std::uint8_t> png(size);
    if (png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), width * 4, nullptr)) {
        png.resize(size);
        barefiles::durableWrite(file, png);
    }
    png_image_free(&image);
}

// The bare picture; `shown`, when given, receives it as a picture of the platform (untimed check).
void bareComposite(const Fixture& f, std::optional<pf::Image>* shown = nullptr) {
    const int width = static_cast<int>(kSize.width * kScale);
    const int height = static_cast<int>(kSize.height * kScale);
    cairo_surface_t* background = nullptr;
    if (!f.backgroundTiles.empty()) {
        background = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cairo = cairo_create(background);
        drawTiles(cairo, f.backgroundTiles, true);
        cairo_destroy(cairo);
        keepAsPNG(background, f.bareFolder / "background.png");
    }
    cairo_surface_t* overlay = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(overlay);
    drawTiles(cairo, f.layerTiles, false);
    keepAsPNG(overlay, f.bareFolder / "overlay.png");
    cairo_set_line_width(cairo, kScale);
    cairo_arc(cairo, f.placeX, f.placeY, 4 * kScale, 0, 6.283185307179586);
    cairo_set_source_rgb(cairo, 1, 0, 0);
    cairo_fill_preserve(cairo);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_stroke(cairo);
    cairo_destroy(cairo);

    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo = cairo_create(target);
    if (background) {
        cairo_set_source_surface(cairo, background, 0, 0);
        cairo_paint(cairo);
    }
    cairo_set_source_surface(cairo, overlay, 0, 0);
    cairo_paint(cairo);
    cairo_surface_flush(target);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
    if (shown) *shown = pf::CairoSurface::toImage(target);
    cairo_destroy(cairo);
    cairo_surface_destroy(target);
    cairo_surface_destroy(overlay);
    if (background) cairo_surface_destroy(background);
}

// The share of pixels whose components differ by at most 2 between the two pictures.
double sameShare(const pf::Image& ours, const pf::Image& bare) {
    if (ours.width() != bare.width() || ours.height() != bare.height() || ours.layout() != bare.layout()) return 0;
    std::size_t same = 0;
    for (int y = 0; y < ours.height(); ++y) {
        const std::uint8_t* a = ours.row(y);
        const std::uint8_t* b = bare.row(y);
        for (int x = 0; x < ours.width(); ++x, a += ours.bytesPerPixel(), b += ours.bytesPerPixel()) {
            bool close = true;
            for (std::size_t c = 0; c < ours.bytesPerPixel(); ++c) close = close && std::abs(int{a[c]} - int{b[c]}) <= 2;
            same += close;
        }
    }
    return static_cast<double>(same) / (static_cast<double>(ours.width()) * ours.height());
}

// The composed pictures kept by earlier requests, gone: the next request composes from the tiles.
void forgetComposedPictures() {
    std::error_code ignored;
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(vbase::MapService::getCacheDirectory(), ignored)) {
        kept.push_back(entry.path());
    }
    for (const fs::path& file : kept) fs::remove_all(file, ignored);
}

void BM_MapPictureFromWarmCaches(benchmark::State& state) {
    const Fixture& f = fixture();
    if (f.layerTiles.empty()) {
        state.SkipWithError("no picture or no tiles from the feed server");
        return;
    }
    Clock::duration ours{};
    Clock::duration bare{};
    for (auto _ : state) {
        forgetComposedPictures();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(picture(f));
        const auto middle = Clock::now();
        bareComposite(f);
        const auto end = Clock::now();
        ours += middle - start;
        bare += end - middle;
    }
    state.counters["ratio_to_raw"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(bare);
    state.counters["goal"] = kGoal;
    state.counters["tiles"] = static_cast<double>(f.backgroundTiles.size() + f.layerTiles.size());
    forgetComposedPictures();
    const auto last = picture(f);
    std::optional<pf::Image> bareShown;
    bareComposite(f, &bareShown);
    if (last && last->image && bareShown) state.counters["same_pixels"] = sameShare(*last->image, *bareShown);
}

}  // namespace

BENCHMARK(BM_MapPictureFromWarmCaches)->Unit(benchmark::kMillisecond);
