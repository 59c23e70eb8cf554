// The wind look's top hours: the fifteen days of Berlin's stored forecast each searched for its
// strongest mean wind through the weather service, beside fifteen bare SQLite queries that pick
// the same step (the highest "ff" of the day, the earliest of a tie) from the same file and read
// its whole row, as ours answers a whole hour record; reports the ratio beside its goal.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "Veltrano/wind/common/WindThemeHelpers.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/BenchFolder.h"
#include "bench/Median.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/RunLoop.h"

namespace {

using benchsupport::median;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDays = 15;

struct Store {
    fs::path path = benchfolder::of("veltrano-bench-wind") / "berlin.sqlite";
    std::shared_ptr<vbase::WeatherService> service;
    std::shared_ptr<vbase::LocationResult> berlin;

    Store() {
        pf::RunLoop::main();
        service = vbase::WeatherService::initWithCustomStorePath(path);
        const std::int64_t uid = weatherbench::firstLocationID();
        berlin = weatherbench::locationOf(uid);
        const std::string text = weatherbench::feedText(uid);
        weatherbench::importAndWait(*service, pf::Data(text.begin(), text.end()), berlin);
        pf::RunLoop::main().runUntilIdle();
    }
};

Store& store() {
    static Store made;
    return made;
}

// The strongest step ending within each day (after its start, up to its end), as its end time.
class BareTopHours {
public:
    explicit BareTopHours(const fs::path& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db_,
                           "SELECT date, * FROM WSHour WHERE uid = ? AND date > ? AND date <= ? "
                           "ORDER BY COALESCE(ff, 0) DESC, date ASC LIMIT 1",
                           -1, &top_, nullptr);
    }
    ~BareTopHours() {
        sqlite3_finalize(top_);
        sqlite3_close(db_);
    }
    BareTopHours(const BareTopHours&) = delete;
    BareTopHours& operator=(const BareTopHours&) = delete;

    std::vector<double> run(const vbase::LocationResult& location) {
        std::vector<double> ends;
        for (int day = 0; day < kDays; ++day) {
            const auto range = vbase::OVTimeRange::localTimeRangeFromDay(day, day + 1, location);
            sqlite3_bind_int64(top_, 1, location.uid()->integerValue());
            sqlite3_bind_double(top_, 2, range.startDtg()->timeIntervalSince1970());
            sqlite3_bind_double(top_, 3, range.endDtg()->timeIntervalSince1970());
            double end = -1;
            if (sqlite3_step(top_) == SQLITE_ROW) {
                end = sqlite3_column_double(top_, 0);
                for (int i = 1; i < sqlite3_column_count(top_); ++i) benchmark::DoNotOptimize(sqlite3_column_double(top_, i));
            }
            ends.push_back(end);
            sqlite3_reset(top_);
        }
        return ends;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* top_ = nullptr;
};

// Bare and ours one after the other in each iteration, so a busy machine weighs on both alike;
// the ratio is that of the medians.
void BM_WindTopHours(benchmark::State& state) {
    Store& s = store();
    BareTopHours bare(s.path);
    std::vector<double> ours, theirs, bareSeconds, ourSeconds;
    for (auto _ : state) {
        const auto bareStart = Clock::now();
        theirs = bare.run(*s.berlin);
        const auto start = Clock::now();
        ours.clear();
        for (int day = 0; day < kDays; ++day) {
            const auto top = app::WindThemeHelpers::findTopHourForDayIndex(day, s.berlin, s.service.get());
            ours.push_back(top && top->date() ? top->date()->timeIntervalSince1970() : -1);
        }
        benchmark::DoNotOptimize(ours);
        const auto end = Clock::now();
        bareSeconds.push_back(std::chrono::duration<double>(start - bareStart).count());
        ourSeconds.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(ourSeconds.back());
    }
    if (ours != theirs) state.SkipWithError("the service and the bare queries found different top hours");
    const double bareMedian = median(bareSeconds);
    state.counters["bare_median_us"] = 1e6 * bareMedian;
    state.counters["median_us"] = 1e6 * median(ourSeconds);
    if (bareMedian > 0) state.counters["ratio_to_raw"] = median(ourSeconds) / bareMedian;
    state.counters["goal"] = 1.5;
}

}  // namespace

BENCHMARK(BM_WindTopHours)->UseManualTime()->Unit(benchmark::kMicrosecond);
