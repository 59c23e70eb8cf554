// Fetches one location's 360 forecast hours out of 50 locations' worth through the object
// store (a root context, and the screens' path: a main-queue child of a private root), beside
// a bare prepared SQLite query of the same rows timed in the same iterations, and reports the
// ratio beside its goal.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/BenchFolder.h"
#include "bench/Median.h"
#include "platform/foundation/RunLoop.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace {

using benchsupport::median;

using pf::AttributeType;
using pf::Expression;
using pf::Predicate;
using Type = pf::ManagedObjectContext::ConcurrencyType;

// Builds one SQLite store of 18,000 rows (50 × 360) when a benchmark first asks for it, then reads
// a slice of it in two ways. Fixture owns the path, model and coordinator and hands out contexts
// and the fetch request, while BareFetch opens the same file on its own connection with matching
// SQL. timeFetches runs the two in turn and compares their row counts; the benchmarks supply the
// context and the fetch to time.
constexpr int kLocations = 50;
constexpr int kHours = 360;
// Must lie in 1 to kLocations, since the fixture numbers locations from 1. Outside that range both
// sides would find no rows, and the row comparison would still pass.
constexpr int kWantedUid = 7;
constexpr double kStart = 1'700'000'000;
// One list feeds the model's attributes, the fixture's values, the bare SELECT and the size of
// HourRow::numbers, so a name added here reaches both sides of the comparison.
const char* const kNumbers[] = {"tt", "td", "ff", "ffg", "dd", "rrr", "prrr", "ppp", "n", "ww", "symbol", "sun", "interval"};

std::shared_ptr<pf::ManagedObjectModel> hourModel() {
    auto model = std::make_shared<pf::ManagedObjectModel>();
    auto& hour = model->addEntity("Hour");
    hour.addAttribute("uid", AttributeType::Integer64).addAttribute("date", AttributeType::Date);
    hour.addAttribute("insertDtg", AttributeType::Date);
    for (const char* key : kNumbers) hour.addAttribute(key, AttributeType::Float);
    // The variable names UID, FROM and TO must match the keys that Fixture::request() fills in.
    model->setFetchRequestTemplate(
        "Hours", pf::FetchRequest("Hour", Predicate::key("uid") == Expression::variable("UID") &&
                                              Predicate::key("date").between(Expression::variable("FROM"),
                                                                             Expression::variable("TO"))));
    return model;
}

struct Fixture {
    std::filesystem::path path = benchfolder::of("veltrano-bench-store") / "hours.sqlite";
    std::shared_ptr<pf::ManagedObjectModel> model = hourModel();
    // Initialised from model, so it has to stay declared after it.
    std::shared_ptr<pf::PersistentStoreCoordinator> coordinator = std::make_shared<pf::PersistentStoreCoordinator>(model);

    Fixture() {
        // Clears what an earlier run left under this path, so that the table holds just the rows
        // inserted below.
        coordinator->destroySQLiteStore(path);
        // With a rollback journal, committed rows stand in the database file itself, which
        // BareFetch then opens read-only by its path.
        coordinator->addSQLiteStore(path, pf::StoreOptions{{{"journal_mode", "DELETE"}}});
        auto context = root();
        for (int uid = 1; uid <= kLocations; ++uid) {
            for (int h = 0; h < kHours; ++h) {
                auto hour = context->insertNewObject("Hour");
                hour->setValue("uid", uid);
                hour->setValue("date", pf::Date(kStart + 3600.0 * h));
                hour->setValue("insertDtg", pf::Date(kStart));
                for (const char* key : kNumbers) hour->setValue(key, 0.5 * h);
            }
        }
        // One save covers all the inserts. BareFetch has a connection of its own and sees
        // committed rows only, so this must come before any bare query.
        context->save();
    }

    std::shared_ptr<pf::ManagedObjectContext> root(Type type = Type::MainQueue) const {
        auto context = pf::ManagedObjectContext::create(type);
        context->setPersistentStoreCoordinator(coordinator);
        return context;
    }

    // Fills the template for one location. The hours run from kStart to kStart + 3600 × 359, and
    // TO lies one hour past the last, so all 360 match. They share one insertDtg, so the sort has
    // nothing to separate, and the limit equals the match count and cuts nothing off. BareFetch
    // repeats the same filter, order and limit; change both together.
    pf::FetchRequest request() const {
        auto request = *model->fetchRequestFromTemplate(
            "Hours", {{"UID", pf::Value(kWantedUid)},
                      {"FROM", pf::Value(pf::Date(kStart))},
                      {"TO", pf::Value(pf::Date(kStart + 3600.0 * kHours))}});
        request.setSortDescriptors({{"insertDtg", false}});
        request.setFetchLimit(kHours);
        return request;
    }
};

// Made on the first call and shared by both benchmarks. They call it ahead of the timed loop, so
// filling the store is not measured.
Fixture& fixture() {
    static Fixture made;
    return made;
}

// The field order follows the SELECT list, because run() fills the first four by position.
struct HourRow {
    std::int64_t key, uid;
    double date, insertDtg;
    double numbers[std::size(kNumbers)];
};

// The same rows by a bare prepared statement on a connection of its own.
class BareFetch {
public:
    explicit BareFetch(const std::filesystem::path& path) {
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        std::string sql = "SELECT Z_PK, uid, date, insertDtg";
        for (const char* key : kNumbers) sql += std::string(", ") + key;
        // Relies on the store naming its table and columns after the entity and attributes, with
        // Z_PK as the row key.
        sql += " FROM Hour WHERE uid = ? AND date BETWEEN ? AND ? ORDER BY insertDtg DESC LIMIT ?";
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement_, nullptr);
    }
    ~BareFetch() {
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // unfinalized statements.
        sqlite3_finalize(statement_);
        sqlite3_close(db_);
    }
    // A copy would finalize the same statement and close the same connection a second time.
    BareFetch(const BareFetch&) = delete;
    BareFetch& operator=(const BareFetch&) = delete;

    std::size_t run() {
        // Parameters count from 1, while the result columns below count from 0.
        sqlite3_bind_int64(statement_, 1, kWantedUid);
        sqlite3_bind_double(statement_, 2, kStart);
        sqlite3_bind_double(statement_, 3, kStart + 3600.0 * kHours);
        sqlite3_bind_int(statement_, 4, kHours);
        std::vector<HourRow> hours;
        while (sqlite3_step(statement_) == SQLITE_ROW) {
            HourRow row{sqlite3_column_int64(statement_, 0), sqlite3_column_int64(statement_, 1),
                        sqlite3_column_double(statement_, 2), sqlite3_column_double(statement_, 3), {}};
            // The first four columns are the key, uid and two dates, so kNumbers[i] is column 4 +
            // i: "tt" is 4 and "interval", the last of 13, is 16.
            for (std::size_t i = 0; i < std::size(kNumbers); ++i) row.numbers[i] = sqlite3_column_double(statement_, 4 + int(i));
            hours.push_back(row);
        }
        // Ends the read and makes the statement ready for the next call, as SQLite rejects new
        // bindings on a statement that was stepped and not reset.
        sqlite3_reset(statement_);
        benchmark::DoNotOptimize(hours);
        return hours.size();
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
};

// Each iteration times the bare fetch and then ours, one after the other, so that a busy
// machine weighs on both alike; the ratio is that of the medians. The benchmark's time is ours.
template <class Fetch>
void timeFetches(benchmark::State& state, Fetch&& fetch) {
    // Opening the connection and preparing the SQL happen here, once, so the bare time covers
    // binding, stepping and copying rows.
    BareFetch bare(fixture().path);
    std::vector<double> bareSeconds, ourSeconds;
    std::size_t rows = 0, bareRows = 0;
    for (auto _ : state) {
        const auto bareStart = std::chrono::steady_clock::now();
        bareRows = bare.run();
        // This one reading ends the bare time and starts ours, leaving no gap between them.
        const auto start = std::chrono::steady_clock::now();
        rows = fetch();
        const auto end = std::chrono::steady_clock::now();
        bareSeconds.push_back(std::chrono::duration<double>(start - bareStart).count());
        ourSeconds.push_back(std::chrono::duration<double>(end - start).count());
        state.SetIterationTime(ourSeconds.back());
    }
    // Compares the counts of the last iteration, not the contents of the rows.
    if (rows != bareRows) state.SkipWithError("the store and the bare query found different rows");
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["bare_median_us"] = 1e6 * median(bareSeconds);
    // Skipped when the bare median is zero, to avoid the division. Medians of 300 µs for ours and
    // 200 µs for the bare query would give 1.5, just at the goal.
    if (median(bareSeconds) > 0) state.counters["ratio_to_raw"] = median(ourSeconds) / median(bareSeconds);
    state.counters["goal"] = 1.5;
}

// The context and request are made once and reused, so an iteration times the fetch and not their
// setup.
void BM_StoreFetch(benchmark::State& state) {
    const Fixture& f = fixture();
    auto context = f.root();
    const pf::FetchRequest request = f.request();
    timeFetches(state, [&] {
        auto hours = context->fetch(request);
        benchmark::DoNotOptimize(hours);
        return hours->size();
    });
}

// The screens' path: the main-queue context asks its private parent on the parent's queue.
void BM_StoreFetchThroughMainContext(benchmark::State& state) {
    pf::RunLoop::main();
    const Fixture& f = fixture();
    // The local pointer keeps the private parent alive for as long as the main context fetches
    // through it.
    auto parent = f.root(Type::PrivateQueue);
    auto main = pf::ManagedObjectContext::create(Type::MainQueue);
    main->setParentContext(parent);
    const pf::FetchRequest request = f.request();
    timeFetches(state, [&] {
        auto hours = main->fetch(request);
        benchmark::DoNotOptimize(hours);
        return hours->size();
    });
}

}  // namespace

// Manual time makes the library use the value given to SetIterationTime; otherwise the reported
// time would include the bare fetch as well.
BENCHMARK(BM_StoreFetch)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreFetchThroughMainContext)->UseManualTime()->Unit(benchmark::kMicrosecond);
