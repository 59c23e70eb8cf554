// Fetches one location's 360 forecast hours out of 50 locations' worth through the object
// store (a root context, and the screens' path: a main-queue child of a private root), beside
// a bare prepared SQLite query of the same rows, and reports the ratio beside its goal.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"

namespace {

using pf::AttributeType;
using pf::Expression;
using pf::Predicate;
using Type = pf::ManagedObjectContext::ConcurrencyType;

constexpr int kLocations = 50;
constexpr int kHours = 360;
constexpr int kWantedUid = 7;
constexpr double kStart = 1'700'000'000;
const char* const kNumbers[] = {"tt", "td", "ff", "ffg", "dd", "rrr", "prrr", "ppp", "n", "ww", "symbol", "sun", "interval"};

std::shared_ptr<pf::ManagedObjectModel> hourModel() {
    auto model = std::make_shared<pf::ManagedObjectModel>();
    auto& hour = model->addEntity("Hour");
    hour.addAttribute("uid", AttributeType::Integer64).addAttribute("date", AttributeType::Date);
    hour.addAttribute("insertDtg", AttributeType::Date);
    for (const char* key : kNumbers) hour.addAttribute(key, AttributeType::Float);
    model->setFetchRequestTemplate(
        "Hours", pf::FetchRequest("Hour", Predicate::key("uid") == Expression::variable("UID") &&
                                              Predicate::key("date").between(Expression::variable("FROM"),
                                                                             Expression::variable("TO"))));
    return model;
}

struct Fixture {
    std::filesystem::path path = std::filesystem::temp_directory_path() / "veltrano-bench-store.sqlite";
    std::shared_ptr<pf::ManagedObjectModel> model = hourModel();
    std::shared_ptr<pf::PersistentStoreCoordinator> coordinator = std::make_shared<pf::PersistentStoreCoordinator>(model);

    Fixture() {
        coordinator->destroySQLiteStore(path);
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
        context->save();
    }

    std::shared_ptr<pf::ManagedObjectContext> root(Type type = Type::MainQueue) const {
        auto context = pf::ManagedObjectContext::create(type);
        context->setPersistentStoreCoordinator(coordinator);
        return context;
    }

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

Fixture& fixture() {
    static Fixture made;
    return made;
}

double rawNanosPerFetch = 0;

double nanosPerFetch(std::chrono::steady_clock::duration elapsed, const benchmark::State& state) {
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(state.iterations());
}

struct HourRow {
    std::int64_t key, uid;
    double date, insertDtg;
    double numbers[std::size(kNumbers)];
};

void BM_BareSQLite(benchmark::State& state) {
    const Fixture& f = fixture();
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string sql = "SELECT Z_PK, uid, date, insertDtg";
    for (const char* key : kNumbers) sql += std::string(", ") + key;
    sql += " FROM Hour WHERE uid = ? AND date BETWEEN ? AND ? ORDER BY insertDtg DESC LIMIT ?";
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    std::size_t rows = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        sqlite3_bind_int64(statement, 1, kWantedUid);
        sqlite3_bind_double(statement, 2, kStart);
        sqlite3_bind_double(statement, 3, kStart + 3600.0 * kHours);
        sqlite3_bind_int(statement, 4, kHours);
        std::vector<HourRow> hours;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            HourRow row{sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1),
                        sqlite3_column_double(statement, 2), sqlite3_column_double(statement, 3), {}};
            for (std::size_t i = 0; i < std::size(kNumbers); ++i) row.numbers[i] = sqlite3_column_double(statement, 4 + int(i));
            hours.push_back(row);
        }
        sqlite3_reset(statement);
        rows = hours.size();
        benchmark::DoNotOptimize(hours);
    }
    rawNanosPerFetch = nanosPerFetch(std::chrono::steady_clock::now() - start, state);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    state.counters["rows"] = static_cast<double>(rows);
}

void reportRatio(benchmark::State& state, std::chrono::steady_clock::time_point start, std::size_t rows) {
    const double ours = nanosPerFetch(std::chrono::steady_clock::now() - start, state);
    state.counters["rows"] = static_cast<double>(rows);
    if (rawNanosPerFetch > 0) state.counters["ratio_to_raw"] = ours / rawNanosPerFetch;
    state.counters["goal"] = 1.5;
}

void BM_StoreFetch(benchmark::State& state) {
    const Fixture& f = fixture();
    auto context = f.root();
    const pf::FetchRequest request = f.request();
    std::size_t rows = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto hours = context->fetch(request);
        rows = hours->size();
        benchmark::DoNotOptimize(hours);
    }
    reportRatio(state, start, rows);
}

// The screens' path: the main-queue context asks its private parent on the parent's queue.
void BM_StoreFetchThroughMainContext(benchmark::State& state) {
    pf::RunLoop::main();
    const Fixture& f = fixture();
    auto parent = f.root(Type::PrivateQueue);
    auto main = pf::ManagedObjectContext::create(Type::MainQueue);
    main->setParentContext(parent);
    const pf::FetchRequest request = f.request();
    std::size_t rows = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        auto hours = main->fetch(request);
        rows = hours->size();
        benchmark::DoNotOptimize(hours);
    }
    reportRatio(state, start, rows);
}

}  // namespace

// The bare run goes first, so that ours can report the ratio.
BENCHMARK(BM_BareSQLite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreFetch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreFetchThroughMainContext)->Unit(benchmark::kMicrosecond);
