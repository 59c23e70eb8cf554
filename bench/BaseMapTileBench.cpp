// A background map tile (512 × 512, sea, land and borders) drawn by the base-map painter beside
// bare Cairo filling and stroking the same rings and borders of the same atlas scale, unculled;
// and reading one atlas scale beside nlohmann-json parsing the same two files into its tree.
// Ours and bare alternate within each iteration, and each reports the ratio of the two.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/geo/BaseMapPainter.h"
#include "platform/graphics/BitmapContext.h"

namespace {

using pf::geo::BaseMapPainter;
using pf::geo::BaseMapStyle;
using pf::geo::GeoFrame;
using pf::geo::WorldAtlas;
using Clock = std::chrono::steady_clock;

// Counts frame units and bitmap pixels alike, so one unit of the frame is one pixel of the
// picture.
constexpr int kTile = 512;

// The tile over Berlin at this level.
GeoFrame berlinTile(int zoom) {
    // A level 0 tile is 180 degrees wide and each level halves that. Level 3 gives 22.5: west is
    // floor(193.4 / 22.5) = 8 steps from -180, so 0, and north is one step down from 90, so 67.5.
    // The tile then runs to 22.5 east and 45 north, with Berlin inside.
    const double degrees = 180.0 / std::exp2(zoom);
    return {.west = std::floor((13.4 + 180) / degrees) * degrees - 180,
            .north = 90 - std::floor((90 - 52.5) / degrees) * degrees,
            .degreesPerUnit = degrees / kTile,
            .width = kTile,
            .height = kTile};
}

void bareTile(cairo_t* cairo, const GeoFrame& frame, const WorldAtlas::Layer& layer) {
    const auto x = [&](const pf::geo::GeoPoint& p) { return (p.longitude - frame.west) / frame.degreesPerUnit; };
    const auto y = [&](const pf::geo::GeoPoint& p) { return (frame.north - p.latitude) / frame.degreesPerUnit; };
    cairo_set_source_rgb(cairo, 0.67, 0.82, 0.93);
    cairo_paint(cairo);
    for (const auto& ring : layer.land) {
        const auto& points = ring.points();
        // Reads the first point unchecked, so a ring must hold at least one. The loop then visits
        // that point again, which adds only a segment of no length.
        cairo_move_to(cairo, x(points[0]), y(points[0]));
        for (const auto& p : points) cairo_line_to(cairo, x(p), y(p));
        cairo_close_path(cairo);
    }
    // All rings form one path filled in one go; under the even-odd rule a ring inside another cuts
    // a hole whichever way it winds.
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_source_rgb(cairo, 0.95, 0.94, 0.88);
    // Filling also clears the path, so the border lines below start from an empty one.
    cairo_fill(cairo);
    for (const auto& line : layer.borders) {
        const auto& points = line.points();
        cairo_move_to(cairo, x(points[0]), y(points[0]));
        for (const auto& p : points) cairo_line_to(cairo, x(p), y(p));
    }
    cairo_set_source_rgb(cairo, 0.56, 0.45, 0.6);
    cairo_set_line_width(cairo, BaseMapPainter::borderWidth(frame.degreesPerUnit));
    cairo_stroke(cairo);
}

void BM_BaseMapTile(benchmark::State& state) {
    const GeoFrame frame = berlinTile(static_cast<int>(state.range(0)));
    auto context = pf::BitmapContext::create(kTile, kTile, pf::BitmapContext::Format::OpaqueRGB);
    context->translate(0, kTile);
    context->scale(1, -1);
    const WorldAtlas::Layer& layer = *WorldAtlas::shared().layer(WorldAtlas::detailFor(frame.degreesPerUnit));
    // The benchmark's own time covers both drawings of an iteration; these two sums keep them
    // apart for the ratio.
    Clock::duration ours{};
    Clock::duration bare{};
    for (auto _ : state) {
        const auto start = Clock::now();
        BaseMapPainter::draw(*context, frame, BaseMapStyle::Standard);
        const auto middle = Clock::now();
        cairo_t* cairo = context->cairo();
        // bareTile changes the source colour, fill rule and line width of the context the painter
        // draws into, so without the restore these would carry over into the painter's next
        // iteration.
        cairo_save(cairo);
        bareTile(cairo, frame, layer);
        cairo_restore(cairo);
        const auto end = Clock::now();
        ours += middle - start;
        bare += end - middle;
    }
    state.counters["ratio_to_raw"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(bare);
    state.SetLabel("no goal set; ratio only");
}

// A file that can't be opened gives an empty string, on which the JSON parser throws.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_WorldAtlasLoad(benchmark::State& state) {
    const auto detail = static_cast<WorldAtlas::Detail>(state.range(0));
    // Picks the file names of the bare side to match the detail; whatever is neither Small nor
    // Medium reads the 10m files.
    const char* scale = detail == WorldAtlas::Detail::Small ? "110m" : detail == WorldAtlas::Detail::Medium ? "50m" : "10m";
    const std::filesystem::path folder = WorldAtlas::shared().folder();
    Clock::duration ours{};
    Clock::duration bare{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(WorldAtlas::load(folder, detail));
        const auto middle = Clock::now();
        for (const std::string name : {"land-", "countries-"}) {
            // Reading the file and freeing the finished tree both fall within the bare time, as
            // the temporaries die at the end of this statement.
            benchmark::DoNotOptimize(nlohmann::json::parse(fileText(folder / (name + scale + ".json"))));
        }
        const auto end = Clock::now();
        ours += middle - start;
        bare += end - middle;
    }
    state.counters["ratio_to_raw"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(bare);
    state.SetLabel("no goal set; ratio only");
}

}  // namespace

// Levels 3, 7 and 11 draw from the 1:50m, 1:10m and 1:10m files.
BENCHMARK(BM_BaseMapTile)->Arg(3)->Arg(7)->Arg(11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldAtlasLoad)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
