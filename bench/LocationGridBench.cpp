// 100,000 positions turned into location identifiers from a tile held by the grid service
// (read once from the cache folder), beside a bare loop doing the same work on the same tile
// bytes: the globe check, the grid point of each coordinate, the tile it lies in, the cell's
// offset and bounds, and the decoding; the ratio is printed beside its goal. Beside them, the
// feed server's making of a whole tile from the gazetteer, which its first request of each
// tile waits for.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "VeltranoBaseFramework/data/location/OVLocationIDService.h"
#include "bench/BenchFolder.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Gzip.h"
#include "platform/foundation/RunLoop.h"
#include "tools/feed-server/GridTileGenerator.h"

namespace {

using vbase::OVLocationIDService;

constexpr std::size_t kLookups = 100'000;
constexpr int kTile = 4;  // 90 to 45 degrees north, 0 to 45 east

struct Position {
    float latitude;
    float longitude;
};

constexpr double kGoal = 1.5;

struct Fixture {
    std::vector<Position> positions;
    pf::Data tile;
    std::shared_ptr<OVLocationIDService> service;
};

// Every cell holds an identifier, so each lookup decodes a full cell.
pf::Data fullTile() {
    pf::Data tile(OVLocationIDService::kTileBytes);
    for (std::size_t cell = 0; cell < tile.size() / 4; ++cell) {
        const std::size_t base = 1'000'000 + cell;
        tile[4 * cell] = static_cast<std::uint8_t>(base >> 16);
        tile[4 * cell + 1] = static_cast<std::uint8_t>(base >> 8);
        tile[4 * cell + 2] = static_cast<std::uint8_t>(base);
        tile[4 * cell + 3] = 251;
    }
    return tile;
}

const Fixture& fixture() {
    static const Fixture made = [] {
        pf::RunLoop::main();
        pf::Environment::current().setSandboxRoot(benchfolder::of("veltrano-location-grid-bench"));
        Fixture f;
        f.tile = fullTile();
        const auto path = OVLocationIDService::cachedTilePath(kTile);
        pf::FileManager::defaultManager().createDirectory(path.parent_path());
        pf::FileManager::defaultManager().writeAtomically(path, *pf::Gzip::deflate(f.tile));
        std::mt19937 random(7);
        std::uniform_real_distribution<float> latitude(45.1f, 89.9f), longitude(0.1f, 44.9f);
        for (std::size_t i = 0; i < kLookups; ++i) {
            f.positions.push_back({latitude(random), longitude(random)});
        }
        f.service = OVLocationIDService::create();
        f.service->findLocationIdForLat(f.positions[0].latitude, f.positions[0].longitude);  // reads the tile
        pf::RunLoop::main().runUntilIdle();
        return f;
    }();
    return made;
}

double rawNanos = 0;

double nanosPerIteration(std::chrono::steady_clock::duration elapsed, const benchmark::State& state) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());
}

// The grid: 10 points a degree, 450 points a tile side, 8 tiles across; halves away from zero.
constexpr int kSteps = 10;
constexpr int kColumns = 360 * kSteps;
constexpr int kRows = 180 * kSteps;
constexpr int kSide = 450;

int bareStep(float degrees) { return static_cast<int>(std::lround(static_cast<float>(kSteps) * degrees)); }

std::int64_t bareLookUp(const pf::Data& tile, int heldTile, float latitude, float longitude) {
    if (!(latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180)) return 0;
    int column = bareStep(longitude) + kColumns / 2;
    if (column == kColumns) column = 0;
    int row = kRows / 2 - bareStep(latitude);
    if (row == kRows) row = kRows - 1;
    if (column / kSide + (kColumns / kSide) * (row / kSide) != heldTile) return 0;
    const std::size_t offset = static_cast<std::size_t>(row % kSide) * kSide * 4 + static_cast<std::size_t>(column % kSide) * 4;
    if (offset + 4 > tile.size()) return 0;
    const std::uint8_t* cell = tile.data() + offset;
    const std::int64_t base = (std::int64_t{cell[0]} << 16) | (std::int64_t{cell[1]} << 8) | cell[2];
    if (base == 0) return 0;
    return OVLocationIDService::prependNumber((255 - cell[3]) / 2, base);
}

void BM_BareCellDecode(benchmark::State& state) {
    const Fixture& f = fixture();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const Position& p : f.positions) sum += bareLookUp(f.tile, kTile, p.latitude, p.longitude);
        benchmark::DoNotOptimize(sum);
    }
    rawNanos = nanosPerIteration(std::chrono::steady_clock::now() - start, state);
}

void BM_GridLookups(benchmark::State& state) {
    const Fixture& f = fixture();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const Position& p : f.positions) sum += f.service->findLocationIdForLat(p.latitude, p.longitude);
        benchmark::DoNotOptimize(sum);
    }
    const double ours = nanosPerIteration(std::chrono::steady_clock::now() - start, state);
    state.counters["lookups"] = static_cast<double>(kLookups);
    if (rawNanos > 0) state.counters["ratio_to_raw"] = ours / rawNanos;
    state.counters["goal"] = kGoal;
}

void BM_TileGeneration(benchmark::State& state) {
    const int number = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(tools::GridTileGenerator::tile(number));
}

}  // namespace

// Dense Europe, its southern neighbour and the south-east corner at the pole.
BENCHMARK(BM_TileGeneration)->Arg(4)->Arg(12)->Arg(31)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCellDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridLookups)->Unit(benchmark::kMillisecond);
