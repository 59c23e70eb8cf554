// The weather service's query paths, the days and the hours of one location, from a store that
// holds the generated forecasts of fifty locations, beside bare SQLite queries doing the same
// work on the same file: the days, the hours, and the newest day of the next two, which the
// hours query reads to tell whether a download is due; reports the ratio beside its goal.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLocations = 50;

struct Store {
    fs::path path = fs::temp_directory_path() / "veltrano-bench-query" / "fifty.sqlite";
    std::shared_ptr<vbase::WeatherService> service;
    std::shared_ptr<vbase::LocationResult> wanted;
    vbase::OVTimeRange days = vbase::OVTimeRange::utcTimeRangeFromDay(0, 15);
    vbase::OVTimeRange hours = vbase::OVTimeRange::timeRangeFromNowToOffset(72, pf::TimeZone::utc());
    vbase::OVTimeRange due = vbase::OVTimeRange::utcTimeRangeFromDay(0, 2);

    Store() {
        pf::RunLoop::main();
        fs::remove_all(path.parent_path());
        fs::create_directories(path.parent_path());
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

double nanosPer(Clock::duration elapsed, const benchmark::State& state) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());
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

double rawNanos = 0;

void BM_BareSQLiteDaysAndHours(benchmark::State& state) {
    Store& s = store();
    sqlite3* db = nullptr;
    sqlite3_open_v2(s.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    const char* pattern = "SELECT * FROM %s WHERE uid = ? AND date BETWEEN ? AND ? ORDER BY insertDtg DESC LIMIT ?";
    sqlite3_stmt* days = nullptr;
    sqlite3_stmt* hours = nullptr;
    char sql[256];
    std::snprintf(sql, sizeof sql, pattern, "WSDay");
    sqlite3_prepare_v2(db, sql, -1, &days, nullptr);
    std::snprintf(sql, sizeof sql, pattern, "WSHour");
    sqlite3_prepare_v2(db, sql, -1, &hours, nullptr);
    const std::int64_t uid = s.wanted->uid()->integerValue();
    std::size_t rows = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        rows = bareRows(days, uid, s.days, 16) + bareRows(hours, uid, s.hours, 360);
        benchmark::DoNotOptimize(bareRows(days, uid, s.due, 1));
    }
    rawNanos = nanosPer(Clock::now() - start, state);
    sqlite3_finalize(days);
    sqlite3_finalize(hours);
    sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_ServiceDaysAndHours(benchmark::State& state) {
    Store& s = store();
    std::size_t rows = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        const auto days = s.service->daysFromCoreDataForRange(s.days, s.wanted);
        const auto hours = s.service->weatherDataHoursForRange(s.hours, s.wanted);
        rows = days.size() + hours.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
    if (rawNanos > 0) state.counters["ratio_to_raw"] = nanosPer(Clock::now() - start, state) / rawNanos;
    state.counters["goal"] = 1.5;
}

}  // namespace

BENCHMARK(BM_BareSQLiteDaysAndHours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ServiceDaysAndHours)->Unit(benchmark::kMicrosecond);
