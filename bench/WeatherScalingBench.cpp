// How the weather store's cost grows with the number of locations it holds: importing one more
// location's full feed, and the days + hours query of one location, in stores of 5, 25, 100
// and 200 locations. The run at 200 reports its cost over the cost at 5 beside the goal: the
// fetches find a location's records through its index entries, so the size of the store
// should hardly show.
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
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSmallest = 5;
constexpr int kLargest = 200;
constexpr double kGoal = 1.2;

fs::path folder() {
    static const fs::path made = [] {
        const fs::path path = fs::temp_directory_path() / "veltrano-bench-scaling";
        fs::remove_all(path);
        fs::create_directories(path);
        return path;
    }();
    return made;
}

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

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// The median nanoseconds of one operation at each size, for the ratio at the largest; medians,
// so that the odd operation another process delays does not move the figure.
std::map<int, double> importNanos;
std::map<int, double> queryNanos;

void reportScaling(benchmark::State& state, std::map<int, double>& nanos, int locations, double ours) {
    nanos[locations] = ours;
    state.counters["locations"] = locations;
    if (locations != kLargest || nanos[kSmallest] <= 0) return;
    state.counters["ratio_200_to_5"] = ours / nanos[kSmallest];
    state.counters["goal"] = kGoal;
}

void BM_ImportOneMoreLocation(benchmark::State& state) {
    const int locations = static_cast<int>(state.range(0));
    const fs::path& original = storeOf(locations);
    const fs::path work = folder() / "import.sqlite";
    const Feed extra(weatherbench::firstLocationID() + kLargest + 1);
    auto importOnce = [&](Clock::duration& elapsed) {
        copyStore(original, work);
        auto service = vbase::WeatherService::initWithCustomStorePath(work);
        service->persistentStoreCoordinator();
        const auto start = Clock::now();
        const bool imported = weatherbench::importAndWait(*service, extra.bytes, extra.location);
        const auto took = Clock::now() - start;
        elapsed += took;
        pf::RunLoop::main().runUntilIdle();
        return std::pair(imported, std::chrono::duration<double>(took).count());
    };
    // One untimed round first, so that the first size measured pays no first-use costs.
    Clock::duration untimed{};
    bool ok = importOnce(untimed).first;
    Clock::duration elapsed{};
    std::vector<double> nanos;
    for (auto _ : state) {
        const auto [imported, seconds] = importOnce(elapsed);
        ok = imported && ok;
        state.SetIterationTime(seconds);
        nanos.push_back(seconds * 1e9);
    }
    if (!ok) state.SkipWithError("an import failed");
    reportScaling(state, importNanos, locations, median(nanos));
}

void BM_DaysAndHoursOfOneLocation(benchmark::State& state) {
    const int locations = static_cast<int>(state.range(0));
    const fs::path work = folder() / ("query-" + std::to_string(locations) + ".sqlite");
    copyStore(storeOf(locations), work);
    auto service = vbase::WeatherService::initWithCustomStorePath(work);
    // The middle location of the store, so neither end of the file is favoured.
    const auto wanted = weatherbench::locationOf(weatherbench::firstLocationID() + locations / 2);
    const vbase::OVTimeRange days = vbase::OVTimeRange::utcTimeRangeFromDay(0, 15);
    const vbase::OVTimeRange hours = vbase::OVTimeRange::timeRangeFromNowToOffset(72, pf::TimeZone::utc());
    std::size_t rows = 0;
    std::vector<double> nanos;
    for (auto _ : state) {
        const auto start = Clock::now();
        rows = service->daysFromCoreDataForRange(days, wanted).size() + service->weatherDataHoursForRange(hours, wanted).size();
        benchmark::DoNotOptimize(rows);
        nanos.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    if (rows == 0) state.SkipWithError("the query found nothing");
    state.counters["rows"] = static_cast<double>(rows);
    reportScaling(state, queryNanos, locations, median(nanos));
}

}  // namespace

// Smallest first, so that the run at 200 can report its ratio.
// The import's own time is what counts; copying the store before it is not.
BENCHMARK(BM_ImportOneMoreLocation)
    ->Arg(kSmallest)->Arg(25)->Arg(100)->Arg(kLargest)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaysAndHoursOfOneLocation)->Arg(kSmallest)->Arg(25)->Arg(100)->Arg(kLargest)->Unit(benchmark::kMicrosecond);
