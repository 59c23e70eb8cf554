// Parses and imports one location's full generated forecast feed through the weather service,
// into a fresh store and into a store that already holds that feed (its hours are then updated
// in place), beside the raw libraries doing the same work: expat alone reading the same bytes
// and a bare SQLite insert of the records it found in one transaction; reports the ratio.
// Last, fifty locations' feeds one after another into one store.
// The merge into the main-queue context is left out of the timings: it runs on the main loop
// after the import has reached the file.

#include <benchmark/benchmark.h>
#include <expat.h>
#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/RunLoop.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Feed {
    std::string text;
    pf::Data bytes;
    std::shared_ptr<vbase::LocationResult> location;

    explicit Feed(std::int64_t uid = weatherbench::firstLocationID())
        : text(weatherbench::feedText(uid)), bytes(text.begin(), text.end()), location(weatherbench::locationOf(uid)) {}
};

const Feed& feed() {
    static const Feed made;
    return made;
}

fs::path benchFolder() {
    const fs::path folder = fs::temp_directory_path() / "veltrano-bench-import";
    fs::create_directories(folder);
    return folder;
}

void removeStore(const fs::path& path) {
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(path.string() + suffix, ignored);
}

double nanosPerIteration(Clock::duration elapsed, const benchmark::State& state) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());
}

// ---- The raw libraries ----------------------------------------------------------------------

constexpr const char* kRecordElements[] = {"obs", "day", "hour", "interval"};

struct RawRecord {
    std::string element;
    std::vector<std::pair<std::string, std::string>> attributes;
};

void XMLCALL startElement(void* user, const XML_Char* name, const XML_Char** attributes) {
    auto& records = *static_cast<std::vector<RawRecord>*>(user);
    for (const char* element : kRecordElements) {
        if (std::strcmp(name, element) != 0) continue;
        RawRecord record{element, {}};
        for (int i = 0; attributes[i]; i += 2) record.attributes.emplace_back(attributes[i], attributes[i + 1]);
        records.push_back(std::move(record));
        return;
    }
}

std::vector<RawRecord> expatRecords(const std::string& text) {
    std::vector<RawRecord> records;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &records);
    XML_SetStartElementHandler(parser, startElement);
    XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
    XML_ParserFree(parser);
    return records;
}

// One row per record: its element, then each attribute as a number where it reads as one.
void bareInsert(const fs::path& path, const std::vector<RawRecord>& records) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS record (kind TEXT, name TEXT, value REAL, owner INTEGER)", nullptr,
                 nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO record VALUES (?, ?, ?, ?)", -1, &statement, nullptr);
    std::int64_t owner = 0;
    for (const RawRecord& record : records) {
        ++owner;
        for (const auto& [name, value] : record.attributes) {
            sqlite3_bind_text(statement, 1, record.element.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(statement, 2, name.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_double(statement, 3, std::atof(value.c_str()));
            sqlite3_bind_int64(statement, 4, owner);
            sqlite3_step(statement);
            sqlite3_reset(statement);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

double rawNanos = 0;

void BM_ExpatAndBareSQLiteInsert(benchmark::State& state) {
    const Feed& f = feed();
    const fs::path path = benchFolder() / "raw.sqlite";
    std::size_t records = 0;
    Clock::duration elapsed{};
    for (auto _ : state) {
        state.PauseTiming();
        removeStore(path);
        state.ResumeTiming();
        const auto start = Clock::now();
        const std::vector<RawRecord> found = expatRecords(f.text);
        bareInsert(path, found);
        elapsed += Clock::now() - start;
        records = found.size();
    }
    rawNanos = nanosPerIteration(elapsed, state);
    state.counters["records"] = static_cast<double>(records);
    state.counters["bytes"] = static_cast<double>(f.bytes.size());
}

// ---- Through the weather service ------------------------------------------------------------

bool importOnce(vbase::WeatherService& service, const Feed& imported = feed()) {
    return weatherbench::importAndWait(service, imported.bytes, imported.location);
}

// One timed import per iteration into the service that `prepare` gives, untimed; the main loop
// then merges, untimed too.
void timeImports(benchmark::State& state, const std::function<std::shared_ptr<vbase::WeatherService>()>& prepare) {
    pf::RunLoop::main();
    bool ok = true;
    Clock::duration elapsed{};
    for (auto _ : state) {
        state.PauseTiming();
        auto service = prepare();
        state.ResumeTiming();
        const auto start = Clock::now();
        ok = importOnce(*service) && ok;
        elapsed += Clock::now() - start;
        state.PauseTiming();
        pf::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    if (!ok) state.SkipWithError("the import failed");
    if (rawNanos > 0) state.counters["ratio_to_raw"] = nanosPerIteration(elapsed, state) / rawNanos;
}

void BM_ImportIntoFreshStore(benchmark::State& state) {
    const fs::path path = benchFolder() / "fresh.sqlite";
    timeImports(state, [&path] {
        removeStore(path);
        return vbase::WeatherService::initWithCustomStorePath(path);
    });
}

void BM_ImportIntoStoreHoldingTheFeed(benchmark::State& state) {
    const fs::path path = benchFolder() / "reused.sqlite";
    removeStore(path);
    auto service = vbase::WeatherService::initWithCustomStorePath(path);
    if (!importOnce(*service)) state.SkipWithError("the first import failed");
    timeImports(state, [&service] { return service; });
}

// Fifty locations, each with its own full feed, imported one after another into one fresh store.
void BM_ImportFiftyLocations(benchmark::State& state) {
    constexpr int kLocations = 50;
    std::vector<Feed> feeds;
    for (int i = 0; i < kLocations; ++i) feeds.emplace_back(weatherbench::firstLocationID() + i);
    const fs::path path = benchFolder() / "fifty.sqlite";
    pf::RunLoop::main();
    bool ok = true;
    for (auto _ : state) {
        state.PauseTiming();
        removeStore(path);
        auto service = vbase::WeatherService::initWithCustomStorePath(path);
        state.ResumeTiming();
        for (const Feed& f : feeds) ok = importOnce(*service, f) && ok;
        state.PauseTiming();
        pf::RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    if (!ok) state.SkipWithError("an import failed");
    state.counters["locations"] = kLocations;
}

}  // namespace

BENCHMARK(BM_ExpatAndBareSQLiteInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportIntoFreshStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportIntoStoreHoldingTheFeed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFiftyLocations)->Unit(benchmark::kMillisecond)->Iterations(3);
