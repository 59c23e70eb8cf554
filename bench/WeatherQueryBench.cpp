// The weather service's query paths, the days and the hours of one location, from a store that
// holds the generated forecasts of fifty locations, beside bare SQLite queries doing the same
// work on the same file: the days, the hours, and the newest day of the next two, which the
// hours query reads to tell whether a download is due; reports the ratio beside its goal.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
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

constexpr int kLocations = 50;

struct Store {
    fs::path path = benchfolder::of("veltrano-bench-query") / "fifty.sqlite";
    std::shared_ptr<vbase::WeatherService> service;
    std::shared_ptr<vbase::LocationResult> wanted;
    vbase::OVTimeRange days = vbase::OVTimeRange::utcTimeRangeFromDay(0, 15);
    vbase::OVTimeRange hours = vbase::OVTimeRange::timeRangeFromNowToOffset(72, pf::TimeZone::utc());
    vbase::OVTimeRange due = vbase::OVTimeRange::utcTimeRangeFromDay(0, 2);

    Store() {
        pf::RunLoop::main();
        service = vbase::WeatherService::initWithCustomStorePath(path);
        const std::int64_t first = weatherbench::firstLocationID();
        for (int i = 0; i < kLocations; ++i) importFeed(first + i);
        pf::RunLoop::main().runUntilIdle();
        wanted = weatherbench::locationOf(first + kLocations / 2);
    }

    void importFeed(std::int64_t uid) const {
        const std::string text = weatherbench::feedText(uid);
        weatherbench::importAndWait(*service, pf::Data(text.begin(), text.end()), weatherbench::locationOf(uid));
    }
};

Store& store() {
    static Store made;
    return made;
}


// The rows of `entity` the service's template selects, newest inserted first, as plain numbers.
std::size_t bareRows(sqlite3_stmt* statement, std::int64_t uid, const vbase::OVTimeRange& range, int limit) {
    sqlite3_bind_int64(statement, 1, uid);
    sqlite3_bind_double(statement, 2, range.startDtg()->timeIntervalSince1970());
    sqlite3_bind_double(statement, 3, range.endDtg()->timeIntervalSince1970());
    sqlite3_bind_int(statement, 4, limit);
    std::vector<std::vector<double>> rows;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<double> row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) row.push_back(sqlite3_column_double(statement, i));
        rows.push_back(std::move(row));
    }
    sqlite3_reset(statement);
    benchmark::DoNotOptimize(rows);
    return rows.size();
}

// The same queries on a connection of their own, read only.
class BareQueries {
public:
    explicit BareQueries(const fs::path& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        const char* pattern = "SELECT * FROM %s WHERE uid = ? AND date BETWEEN ? AND ? ORDER BY insertDtg DESC LIMIT ?";
        char sql[256];
        std::snprintf(sql, sizeof sql, pattern, "WSDay");
        sqlite3_prepare_v2(db_, sql, -1, &days_, nullptr);
        std::snprintf(sql, sizeof sql, pattern, "WSHour");
        sqlite3_prepare_v2(db_, sql, -1, &hours_, nullptr);
    }
    ~BareQueries() {
        sqlite3_finalize(days_);
        sqlite3_finalize(hours_);
        sqlite3_close(db_);
    }
    BareQueries(const BareQueries&) = delete;
    BareQueries& operator=(const BareQueries&) = delete;

    std::size_t run(const Store& s, std::int64_t uid) {
        const std::size_t rows = bareRows(days_, uid, s.days, 16) + bareRows(hours_, uid, s.hours, 360);
        benchmark::DoNotOptimize(bareRows(days_, uid, s.due, 1));
        return rows;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* days_ = nullptr;
    sqlite3_stmt* hours_ = nullptr;
};

// Each iteration times the bare queries and then the service's, one after the other, so that
// a busy machine weighs on both alike; the ratio is that of the medians, which the odd
// iteration another process delays does not move. The benchmark's time is the service's.
void BM_ServiceDaysAndHours(benchmark::State& state) {
    Store& s = store();
    BareQueries bare(s.path);
    const std::int64_t uid = s.wanted->uid()->integerValue();
    std::size_t rows = 0, bareRowCount = 0;
    std::vector<double> bareSeconds, ourSeconds;
    for (auto _ : state) {
        const auto bareStart = Clock::now();
        bareRowCount = bare.run(s, uid);
        const auto start = Clock::now();
        const auto days = s.service->daysFromCoreDataForRange(s.days, s.wanted);
        const auto hours = s.service->weatherDataHoursForRange(s.hours, s.wanted);
        rows = days.size() + hours.size();
        benchmark::DoNotOptimize(rows);
        const auto end = Clock::now();
        bareSeconds.push_back(std::chrono::duration<double>(start - bareStart).count());
        ourSeconds.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(ourSeconds.back());
    }
    if (rows != bareRowCount) state.SkipWithError("the service and the bare queries found different rows");
    state.counters["rows"] = static_cast<double>(rows);
    const double bareMedian = median(bareSeconds);
    state.counters["bare_median_us"] = 1e6 * bareMedian;
    state.counters["median_us"] = 1e6 * median(ourSeconds);
    if (bareMedian > 0) state.counters["ratio_to_raw"] = median(ourSeconds) / bareMedian;
    state.counters["goal"] = 1.5;
}

}  // namespace

BENCHMARK(BM_ServiceDaysAndHours)->UseManualTime()->Unit(benchmark::kMicrosecond);
