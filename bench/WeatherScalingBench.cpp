// How the weather store's cost grows with the number of locations it holds: importing one more
// location's full feed, and the days + hours query of one location, in stores of 25, 100 and
// 200 locations, each alternating in the same iterations with a store of 5. Each reports its
// cost over the cost at 5, the run at 200 beside the goal: the fetches find a location's
// records through its index entries, so the size of the store should hardly show.
// Each import starts from a copy of the store made once per size, so every timed import adds
// the same location to a store of exactly that size; only the import itself is timed, the copy
// already on the disk.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/BenchFolder.h"
#include "bench/Median.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"

namespace {

using benchsupport::median;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSmallest = 5;
constexpr int kLargest = 200;
constexpr double kGoal = 1.2;

const fs::path& folder() { return benchfolder::of("veltrano-bench-scaling"); }

// Writes the file's pages to the disk now. A fresh copy left in the page cache would be flushed by
// the import's first sync instead, and that cost grows with the store: the copy, not the import.
void flushToDisk(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void copyStore(const fs::path& from, const fs::path& to) {
    std::error_code ignored;
    for (const char* suffix : {"-journal", "-wal", "-shm"}) fs::remove(to.string() + suffix, ignored);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    flushToDisk(to);
}

struct Feed {
    pf::Data bytes;
    std::shared_ptr<vbase::LocationResult> location;

    explicit Feed(std::int64_t uid) : location(weatherbench::locationOf(uid)) {
        const std::string text = weatherbench::feedText(uid);
        bytes.assign(text.begin(), text.end());
    }
};

// A store file holding `locations` imported forecasts, made once per size.
const fs::path& storeOf(int locations) {
    static std::map<int, fs::path> made;
    auto it = made.find(locations);
    if (it != made.end()) return it->second;
    pf::RunLoop::main();
    const fs::path path = folder() / ("store-" + std::to_string(locations) + ".sqlite");
    {
        auto service = vbase::WeatherService::initWithCustomStorePath(path);
        for (int i = 0; i < locations; ++i) {
            const Feed feed(weatherbench::firstLocationID() + i);
            weatherbench::importAndWait(*service, feed.bytes, feed.location);
        }
        pf::RunLoop::main().runUntilIdle();
    }
    return made.emplace(locations, path).first->second;
}

// The size's median over the smallest store's, both measured in the same iterations (the order
// turning each time), so that the machine's drift weighs on both alike; medians, so that the odd
// operation another process delays does not move the figure. The goal stands beside the largest.
void reportScaling(benchmark::State& state, int locations, const std::vector<double>& small,
                   const std::vector<double>& large) {
    state.counters["locations"] = locations;
    state.counters["median_at_5_us"] = median(small) / 1e3;
    state.counters["median_us"] = median(large) / 1e3;
    if (median(small) <= 0) return;
    state.counters["ratio_to_5"] = median(large) / median(small);
    if (locations == kLargest) state.counters["goal"] = kGoal;
}

void BM_ImportOneMoreLocation(benchmark::State& state) {
    const int locations = static_cast<int>(state.range(0));
    const fs::path* originals[] = {&storeOf(kSmallest), &storeOf(locations)};
    const fs::path work = folder() / "import.sqlite";
    const Feed extra(weatherbench::firstLocationID() + kLargest + 1);
    bool ok = true;
    // The import's nanoseconds into a fresh copy of `original`; the copy is not timed.
    auto importInto = [&](const fs::path& original) {
        copyStore(original, work);
        auto service = vbase::WeatherService::initWithCustomStorePath(work);
        service->persistentStoreCoordinator();
        const auto start = Clock::now();
        ok = weatherbench::importAndWait(*service, extra.bytes, extra.location) && ok;
        const auto took = Clock::now() - start;
        pf::RunLoop::main().runUntilIdle();
        return std::chrono::duration<double, std::nano>(took).count();
    };
    // One untimed round of each first, so that neither pays first-use costs.
    for (const fs::path* original : originals) importInto(*original);
    std::vector<double> nanos[2];
    int round = 0;
    for (auto _ : state) {
        const int first = round++ % 2;
        nanos[first].push_back(importInto(*originals[first]));
        nanos[1 - first].push_back(importInto(*originals[1 - first]));
        state.SetIterationTime(nanos[1].back() / 1e9);
    }
    if (!ok) state.SkipWithError("an import failed");
    reportScaling(state, locations, nanos[0], nanos[1]);
}

void BM_DaysAndHoursOfOneLocation(benchmark::State& state) {
    const int locations = static_cast<int>(state.range(0));
    const vbase::OVTimeRange days = vbase::OVTimeRange::utcTimeRangeFromDay(0, 15);
    const vbase::OVTimeRange hours = vbase::OVTimeRange::timeRangeFromNowToOffset(72, pf::TimeZone::utc());
    struct Side {
        std::shared_ptr<vbase::WeatherService> service;
        std::shared_ptr<vbase::LocationResult> wanted;
        std::size_t rows = 0;
    };
    Side sides[2];
    const int sizes[] = {kSmallest, locations};
    for (int i = 0; i < 2; ++i) {
        const fs::path work = folder() / ("query-" + std::to_string(i) + ".sqlite");
        copyStore(storeOf(sizes[i]), work);
        sides[i].service = vbase::WeatherService::initWithCustomStorePath(work);
        // The middle location of the store, so neither end of the file is favoured.
        sides[i].wanted = weatherbench::locationOf(weatherbench::firstLocationID() + sizes[i] / 2);
    }
    auto query = [&](Side& side) {
        const auto start = Clock::now();
        side.rows = side.service->daysFromCoreDataForRange(days, side.wanted).size() +
                    side.service->weatherDataHoursForRange(hours, side.wanted).size();
        benchmark::DoNotOptimize(side.rows);
        return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    };
    std::vector<double> nanos[2];
    int round = 0;
    for (auto _ : state) {
        const int first = round++ % 2;
        nanos[first].push_back(query(sides[first]));
        nanos[1 - first].push_back(query(sides[1 - first]));
        state.SetIterationTime(nanos[1].back() / 1e9);
    }
    if (sides[0].rows == 0 || sides[0].rows != sides[1].rows) state.SkipWithError("the two stores gave other rows");
    state.counters["rows"] = static_cast<double>(sides[1].rows);
    reportScaling(state, locations, nanos[0], nanos[1]);
}

}  // namespace

// Each size beside the smallest, alternating in the same process; only the operations are timed,
// not the copy of the store before an import.
BENCHMARK(BM_ImportOneMoreLocation)->Arg(25)->Arg(100)->Arg(kLargest)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaysAndHoursOfOneLocation)->Arg(25)->Arg(100)->Arg(kLargest)->UseManualTime()->Unit(benchmark::kMicrosecond);
