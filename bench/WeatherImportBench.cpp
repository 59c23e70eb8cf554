// Parses and imports one location's full generated forecast feed through the weather service,
// into a fresh store and into a store that already holds that feed (its records are then updated
// in place), beside the raw libraries doing the same work (below); reports each ratio beside
// its goal.
// Last, fifty locations' feeds one after another into one store.
// The merge into the main-queue context is left out of the timings: it runs on the main loop
// after the import has reached the file.

#include <benchmark/benchmark.h>
#include <expat.h>
#include <sqlite3.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <optional>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/records/WeatherRules.h"
#include "VeltranoBaseFramework/data/weather/WeatherService.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "bench/Median.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/StoreSchema.h"
#include "bench/BenchFolder.h"
#include "bench/WeatherBenchFeeds.h"
#include "platform/foundation/RunLoop.h"

namespace {

using benchsupport::median;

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

const fs::path& benchFolder() { return benchfolder::of("veltrano-bench-import"); }

void removeStore(const fs::path& path) {
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(path.string() + suffix, ignored);
}


// ---- The raw libraries ----------------------------------------------------------------------
// What the import does, written with expat, ICU and SQLite alone: the same elements read, the
// same dates parsed (ICU), the same numbers, the same daylight decision for each symbol (the sun's
// rise and set of the day, worked out once a day), the same rows in the same tables and indexes
// (the weather model's layout), one transaction. Into a store holding the feed, each record
// updates the row of its location and date, or is inserted when there is none.

constexpr const char* kEntities[] = {"WSObs", "WSDay", "WSHour", "WSRange"};

struct BareTable {
    std::vector<std::string> columns;  // the attributes, in the layout's order
    std::map<std::string, int, std::less<>> position;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* update = nullptr;  // the row of one location and date
    std::int64_t nextKey = 1;
};

struct BareImport {
    sqlite3* db = nullptr;
    std::map<std::string, BareTable, std::less<>> tables;
    std::unique_ptr<icu::SimpleDateFormat> dates;
    std::int64_t uid = 0;
    double latitude = 0, longitude = 0;
    double now = 0;
    bool updating = false;
    std::map<std::int64_t, std::pair<double, double>> sunDays;  // UTC day → rise, set
};

// Sunrise and sunset of the UTC day holding `t`, by the usual solar approximation.
std::pair<double, double> bareSunDay(BareImport& import, double t) {
    const auto day = static_cast<std::int64_t>(std::floor(t / 86400.0));
    if (auto it = import.sunDays.find(day); it != import.sunDays.end()) return it->second;
    constexpr double kRad = std::numbers::pi / 180.0;
    const double n = static_cast<double>(day) + 0.5 + 2440587.5 - 2451545.0 + 0.0008;
    const double mean = n - import.longitude / 360.0;
    const double anomaly = std::fmod(357.5291 + 0.98560028 * mean, 360.0);
    const double centre = 1.9148 * std::sin(anomaly * kRad) + 0.02 * std::sin(2 * anomaly * kRad) +
                          0.0003 * std::sin(3 * anomaly * kRad);
    const double ecliptic = std::fmod(anomaly + centre + 180.0 + 102.9372, 360.0);
    const double transit = 2451545.0 + mean + 0.0053 * std::sin(anomaly * kRad) - 0.0069 * std::sin(2 * ecliptic * kRad);
    const double declination = std::asin(std::sin(ecliptic * kRad) * std::sin(23.44 * kRad));
    const double cosine = (std::sin(-0.833 * kRad) - std::sin(import.latitude * kRad) * std::sin(declination)) /
                          (std::cos(import.latitude * kRad) * std::cos(declination));
    const double half = cosine >= 1 ? 0 : cosine <= -1 ? 0.5 : std::acos(cosine) / kRad / 360.0;
    const std::pair<double, double> sun{(transit - half - 2440587.5) * 86400.0, (transit + half - 2440587.5) * 86400.0};
    import.sunDays.emplace(day, sun);
    return sun;
}

bool bareDaylight(BareImport& import, double t) {
    const auto [rise, set] = bareSunDay(import, t);
    return t >= rise && t < set;
}

double bareNumber(const char* text) {
    if (!text || !*text || std::strcmp(text, "-") == 0) return -9999;
    return std::strtof(text, nullptr);
}

std::optional<double> bareDate(BareImport& import, const char* text) {
    if (!text) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::ParsePosition at(0);
    const UDate parsed = import.dates->parse(icu::UnicodeString::fromUTF8(text), at);
    if (at.getErrorIndex() >= 0 || U_FAILURE(status)) return std::nullopt;
    return parsed / 1000.0;
}

// The symbol made to agree with daylight, as the import's rule has it.
double bareSymbol(BareImport& import, double symbol, std::optional<double> at) {
    if (!std::isfinite(symbol) || symbol <= -1 || symbol >= vbase::kSymbolWithoutVariants) return symbol;
    return static_cast<double>(vbase::symbolForDaylight(static_cast<std::int64_t>(symbol), at && bareDaylight(import, *at)));
}

void bareWrite(BareImport& import, const char* entity, std::vector<std::optional<double>>& row, std::optional<double> date) {
    BareTable& table = import.tables.find(entity)->second;
    const int uidColumn = table.position.at("uid");
    row[uidColumn] = static_cast<double>(import.uid);
    row[table.position.at("insertDtg")] = import.now;
    if (date) row[table.position.at("date")] = *date;
    auto bind = [&](sqlite3_stmt* statement, int first) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int at = first + static_cast<int>(i);
            if (!row[i]) {
                sqlite3_bind_null(statement, at);
            } else if (static_cast<int>(i) == uidColumn) {
                sqlite3_bind_int64(statement, at, import.uid);
            } else {
                sqlite3_bind_double(statement, at, *row[i]);
            }
        }
    };
    if (import.updating && date) {
        bind(table.update, 1);
        const int where = static_cast<int>(row.size()) + 1;
        sqlite3_bind_int64(table.update, where, import.uid);
        sqlite3_bind_double(table.update, where + 1, *date);
        sqlite3_step(table.update);
        sqlite3_reset(table.update);
        if (sqlite3_changes(import.db) > 0) return;
    }
    sqlite3_bind_int64(table.insert, 1, table.nextKey++);
    bind(table.insert, 2);
    sqlite3_step(table.insert);
    sqlite3_reset(table.insert);
}

const char* attributeOf(const XML_Char** attributes, const char* name) {
    for (int i = 0; attributes[i]; i += 2) {
        if (std::strcmp(attributes[i], name) == 0) return attributes[i + 1];
    }
    return nullptr;
}

void XMLCALL bareElement(void* user, const XML_Char* name, const XML_Char** attributes) {
    BareImport& import = *static_cast<BareImport*>(user);
    const char* entity = std::strcmp(name, "obs") == 0        ? "WSObs"
                         : std::strcmp(name, "day") == 0      ? "WSDay"
                         : std::strcmp(name, "hour") == 0     ? "WSHour"
                         : std::strcmp(name, "interval") == 0 ? "WSRange"
                                                              : nullptr;
    if (!entity) return;
    const BareTable& table = import.tables.find(entity)->second;
    std::vector<std::optional<double>> row(table.columns.size());
    for (int i = 0; attributes[i]; i += 2) {
        auto it = table.position.find(attributes[i]);
        if (it != table.position.end() && it->first != "date") row[it->second] = bareNumber(attributes[i + 1]);
    }
    const std::optional<double> date = bareDate(import, attributeOf(attributes, "dtg"));
    const std::string_view element(name);
    if (element == "day") return bareWrite(import, entity, row, date);
    if (!date) return;
    const int symbol = table.position.at("symbol");
    if (element == "obs") {
        row[table.position.at("n")] = std::min(row[table.position.at("n")].value_or(-9999), 8.0);
        row[symbol] = bareSymbol(import, row[symbol].value_or(-9999), date);
        return bareWrite(import, entity, row, date);
    }
    const double interval = row[table.position.at("interval")].value_or(-9999);
    const double middle = *date - interval / 2;
    row[symbol] = bareSymbol(import, row[symbol].value_or(-9999), middle);
    if (element == "hour") {
        row[table.position.at("interval")] = interval < 0 ? 1.0 : interval;
        if (!attributeOf(attributes, "ffg")) row[table.position.at("ffg")] = bareNumber(attributeOf(attributes, "ffmax"));
        if (row[table.position.at("sun")].value_or(-9999) == -9999) {
            // The possible sunshine of the hour, in minutes.
            const auto [rise, set] = bareSunDay(import, *date);
            const double from = std::max(*date - interval, rise), to = std::min(*date, set);
            row[table.position.at("sun")] = std::max(0.0, to - from) / 60.0;
        }
    }
    bareWrite(import, entity, row, date);
}

// Lays out a fresh file as the weather store does; an existing one is used as it is.
void bareLayOut(sqlite3* db, bool fresh) {
    static const auto model = vbase::WeatherStoreModel::create();
    if (!fresh) return;
    const pf::StoreSchema schema(*model);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (const std::string& sql : schema.creationStatements()) sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    const std::string hash = "INSERT INTO Z_METADATA VALUES ('modelHash', '" + model->versionHash() + "')";
    sqlite3_exec(db, hash.c_str(), nullptr, nullptr, nullptr);
    for (const char* entity : kEntities) {
        const std::string key = std::string("INSERT INTO Z_PRIMARYKEY VALUES ('") + entity + "', 0)";
        sqlite3_exec(db, key.c_str(), nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The bare side's connection, opened (and a fresh file laid out) before the timing starts, as
// the service's store is open before its import.
class BareStore {
public:
    BareStore(const fs::path& path, bool fresh) {
        sqlite3_open(path.c_str(), &db_);
        sqlite3_exec(db_, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
        bareLayOut(db_, fresh);
    }
    ~BareStore() { sqlite3_close(db_); }
    BareStore(const BareStore&) = delete;
    BareStore& operator=(const BareStore&) = delete;

    sqlite3* db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// One import in one transaction; `updating`: the store may hold rows of the records already.
void bareImport(sqlite3* db, const std::string& text, std::int64_t uid, bool updating) {
    static const auto model = vbase::WeatherStoreModel::create();
    BareImport import;
    import.db = db;
    import.uid = uid;
    import.latitude = tools::WeatherFeedGenerator::kDefaultLatitude;
    import.longitude = tools::WeatherFeedGenerator::kDefaultLongitude;
    import.now = pf::Date::now().timeIntervalSince1970();
    import.updating = updating;
    UErrorCode status = U_ZERO_ERROR;
    import.dates = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"yyyy-MM-dd'T'HH:mm:ssXXX"),
                                                          icu::Locale::getRoot(), status);
    sqlite3_exec(import.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const char* entity : kEntities) {
        BareTable table;
        std::string columns = "Z_PK", marks = "?", assignments;
        for (const pf::AttributeDescription& a : model->requireEntity(entity).attributes()) {
            table.position.emplace(a.name, static_cast<int>(table.columns.size()));
            table.columns.push_back(a.name);
            columns += ", \"" + a.name + "\"";
            marks += ", ?";
            assignments += std::string(assignments.empty() ? "" : ", ") + "\"" + a.name + "\" = ?";
        }
        const std::string insert = std::string("INSERT INTO \"") + entity + "\" (" + columns + ") VALUES (" + marks + ")";
        const std::string update = std::string("UPDATE \"") + entity + "\" SET " + assignments + " WHERE uid = ? AND date = ?";
        sqlite3_prepare_v2(import.db, insert.c_str(), -1, &table.insert, nullptr);
        sqlite3_prepare_v2(import.db, update.c_str(), -1, &table.update, nullptr);
        sqlite3_stmt* last = nullptr;
        sqlite3_prepare_v2(import.db, (std::string("SELECT COALESCE(MAX(Z_PK), 0) FROM \"") + entity + "\"").c_str(), -1,
                           &last, nullptr);
        if (sqlite3_step(last) == SQLITE_ROW) table.nextKey = sqlite3_column_int64(last, 0) + 1;
        sqlite3_finalize(last);
        import.tables.emplace(entity, std::move(table));
    }
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &import);
    XML_SetStartElementHandler(parser, bareElement);
    XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE);
    XML_ParserFree(parser);
    sqlite3_stmt* keys = nullptr;
    sqlite3_prepare_v2(import.db, "UPDATE Z_PRIMARYKEY SET Z_MAX = ? WHERE Z_ENTITY = ?", -1, &keys, nullptr);
    for (auto& [entity, table] : import.tables) {
        sqlite3_bind_int64(keys, 1, table.nextKey - 1);
        sqlite3_bind_text(keys, 2, entity.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(keys);
        sqlite3_reset(keys);
        sqlite3_finalize(table.insert);
        sqlite3_finalize(table.update);
    }
    sqlite3_finalize(keys);
    sqlite3_exec(import.db, "COMMIT", nullptr, nullptr, nullptr);
}

constexpr double kGoal = 2.0;

// ---- Through the weather service ------------------------------------------------------------

bool importOnce(vbase::WeatherService& service, const Feed& imported = feed()) {
    return weatherbench::importAndWait(service, imported.bytes, imported.location);
}

// Each iteration times the bare import and then ours, one after the other, so that the disk's
// flushes on a busy machine weigh on both alike; the ratio is that of the medians, which the
// odd flush another process delays does not move. `prepare` readies both stores, untimed, and
// the main loop merges after ours, untimed too. The benchmark's time is ours.
void timeImports(benchmark::State& state, const fs::path& barePath, bool fresh,
                 const std::function<std::shared_ptr<vbase::WeatherService>()>& prepare) {
    pf::RunLoop::main();
    const Feed& f = feed();
    bool ok = true;
    std::vector<double> bareSeconds, ourSeconds;
    for (auto _ : state) {
        if (fresh) removeStore(barePath);
        const BareStore bare(barePath, fresh);
        auto service = prepare();
        const auto bareStart = Clock::now();
        bareImport(bare.db(), f.text, weatherbench::firstLocationID(), !fresh);
        const auto start = Clock::now();
        ok = importOnce(*service) && ok;
        const auto end = Clock::now();
        pf::RunLoop::main().runUntilIdle();
        bareSeconds.push_back(std::chrono::duration<double>(start - bareStart).count());
        ourSeconds.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(ourSeconds.back());
    }
    if (!ok) state.SkipWithError("the import failed");
    const double bareMedian = median(bareSeconds);
    state.counters["bare_median_ms"] = 1000 * bareMedian;
    state.counters["median_ms"] = 1000 * median(ourSeconds);
    if (bareMedian > 0) state.counters["ratio_to_raw"] = median(ourSeconds) / bareMedian;
    state.counters["goal"] = kGoal;
}

void BM_ImportIntoFreshStore(benchmark::State& state) {
    const fs::path path = benchFolder() / "fresh.sqlite";
    timeImports(state, benchFolder() / "raw.sqlite", true, [&path] {
        removeStore(path);
        return vbase::WeatherService::initWithCustomStorePath(path);
    });
}

void BM_ImportIntoStoreHoldingTheFeed(benchmark::State& state) {
    const fs::path path = benchFolder() / "reused.sqlite";
    removeStore(path);
    auto service = vbase::WeatherService::initWithCustomStorePath(path);
    if (!importOnce(*service)) state.SkipWithError("the first import failed");
    const fs::path barePath = benchFolder() / "raw-reused.sqlite";
    removeStore(barePath);
    {
        const BareStore bare(barePath, true);
        bareImport(bare.db(), feed().text, weatherbench::firstLocationID(), false);
    }
    timeImports(state, barePath, false, [&service] { return service; });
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

BENCHMARK(BM_ImportIntoFreshStore)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportIntoStoreHoldingTheFeed)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFiftyLocations)->Unit(benchmark::kMillisecond)->Iterations(3);
