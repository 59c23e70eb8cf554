// A map picture of Berlin from the picture loader with every cache warm (the menu and the frame
// list in memory, the tiles in the tile cache), beside bare Cairo compositing the same tiles from
// the tile cache (libjpeg for the background, Cairo's PNG reader for the radar frame) into a
// picture of the same size with the place's dot. The composed pictures the loader keeps are
// dropped before each of its turns, so that it composes the tiles each time as the bare side does
// rather than reading back the finished picture. Ours and bare alternate within each iteration;
// the ratio is printed beside its goal.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "Veltrano/maps/loader/WeatherMapTileLoader.h"
#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/maps/service/MapService.h"
#include "bench/BareJPEGSurface.h"
#include "bench/BenchFolder.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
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

struct Fixture {
    std::unique_ptr<tools::FeedServer> server;
    std::shared_ptr<BenchLoader> loader;
    std::shared_ptr<vbase::LocationResult> berlin;
    std::vector<fs::path> backgroundTiles;
    std::vector<fs::path> layerTiles;
};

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
        // The tiles as the tile cache keeps them (named by row, told apart by their first bytes);
        // the composed pictures' own folder is left out.
        const fs::path composed = vbase::MapService::getCacheDirectory();
        for (const auto& entry : fs::recursive_directory_iterator(pf::Environment::current().sandboxRoot())) {
            if (!entry.is_regular_file() || entry.path().string().starts_with(composed.string())) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            unsigned char magic[2] = {0, 0};
            in.read(reinterpret_cast<char*>(magic), 2);
            if (magic[0] == 0xFF && magic[1] == 0xD8) f.backgroundTiles.push_back(entry.path());
            if (magic[0] == 0x89 && magic[1] == 'P') f.layerTiles.push_back(entry.path());
        }
        return f;
    }();
    return made;
}

void bareComposite(const Fixture& f) {
    const int width = static_cast<int>(kSize.width * kScale);
    const int height = static_cast<int>(kSize.height * kScale);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(target);
    double x = -width / 2.0;
    for (const auto& file : f.backgroundTiles) {
        cairo_surface_t* tile = benchsupport::bareTileSurface(file);
        if (!tile) continue;
        cairo_set_source_surface(cairo, tile, x, -height / 2.0);
        cairo_paint(cairo);
        cairo_surface_destroy(tile);
        x += width / 4.0;
    }
    x = -width / 2.0;
    for (const auto& file : f.layerTiles) {
        cairo_surface_t* tile = cairo_image_surface_create_from_png(file.c_str());
        cairo_set_source_surface(cairo, tile, x, -height / 2.0);
        cairo_paint(cairo);
        cairo_surface_destroy(tile);
        x += width / 4.0;
    }
    cairo_arc(cairo, width / 2.0, height / 2.0, 4 * kScale, 0, 6.283185307179586);
    cairo_set_source_rgb(cairo, 1, 0, 0);
    cairo_fill(cairo);
    cairo_surface_flush(target);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(target));
    cairo_destroy(cairo);
    cairo_surface_destroy(target);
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
    if (f.backgroundTiles.empty() || f.layerTiles.empty()) {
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
}

}  // namespace

BENCHMARK(BM_MapPictureFromWarmCaches)->Unit(benchmark::kMillisecond);
