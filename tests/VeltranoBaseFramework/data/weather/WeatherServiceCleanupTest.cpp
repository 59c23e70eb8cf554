/*
 * Checks how the weather service's database clean-up answers when it is refused, when its save
 * fails, when it raises and when queries arrive while it runs. The fixtures arrange the store or
 * the service first, then start a clean-up and read the result from an UpdateOutcome that the
 * completion fills. A Gate holds background work in place so that a busy state lasts as long as a
 * test needs it. Tests that count completions let outstanding work finish before the final count,
 * because a second call could arrive late.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/meteodb/SQLiteConnection.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherDownloadBlockOperation.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherServiceFeedSupport.h"
#include "tests/support/Gate.h"

namespace {

using pf::ManagedObjectContext;
using testsupport::FixtureServer;
using testsupport::Gate;
using vbase::OVTimeRange;
using vbase::WeatherStoreModel;
using weatherservicetest::insertRecord;
using weatherservicetest::kBerlin;
using weatherservicetest::makeLocation;
using weatherservicetest::UpdateOutcome;

constexpr double kDay = 86400;

class WeatherServiceCleanupTest : public weatherservicetest::WeatherServiceFeedTest {
protected:
    pf::Date today() { return *OVTimeRange::utcTimeRangeFromDay(0, 0).startDtg(); }
    OVTimeRange window() { return OVTimeRange(today(), today().dateByAddingTimeInterval(3 * kDay)); }

    // A day, an hour and an interval of Berlin on `date`, inserted now, the day fresh for an hour.
    void storeRecords(pf::Date date) {
        saveThroughParent([&](ManagedObjectContext& context) {
            const pf::Date now = env.clock().now();
            insertRecord<vbase::WSDay>(context, WeatherStoreModel::kDayEntity, date, now)
                ->setExpires(now.dateByAddingTimeInterval(3600));
            insertRecord<vbase::WSHour>(context, WeatherStoreModel::kHourEntity, date, now);
            insertRecord<vbase::WSRange>(context, WeatherStoreModel::kRangeEntity, date, now);
        });
    }

    // Changes the store file behind the service's back, through a connection of its own.
    void alterStore(const std::string& sql) {
        // The table named in the SQL must already exist, so storeRecords has to run first. A
        // failed ASSERT leaves only this helper, and the calling test goes on.
        auto opened = vbase::SQLiteConnection::open(storeFolder() / "CDmeteo4.sqlite");
        ASSERT_TRUE(opened.connection);
        ASSERT_EQ(opened.connection->execute(sql), SQLITE_OK) << opened.connection->errorMessage();
    }

    // Returns at the first completion, so a caller that wants to prove there is no second one has
    // to let the queues run empty and check the count again. The outcome has to outlive the
    // clean-up that reports to it.
    void cleanUpAndWait(UpdateOutcome& outcome, bool synchronous = false) {
        service().cleanDBSynchronous(synchronous, outcome.completion());
        ASSERT_TRUE(waitFor([&] { return outcome.count() > 0; }));
    }

    // A clean-up that runs until `gate` opens.
    void holdCleanUp(const Gate& gate) {
        service().cleanupBlockContentWithCompletionHandler(
            [wait = gate.waiter()](bool, const pf::Error&) { wait(); });
        // Only once the flag is up does a caller know that the clean-up has begun; without this
        // wait a query or a second clean-up could get in first.
        ASSERT_TRUE(waitFor([this] { return service().isParentReloading(); }));
    }
};

enum class Busy { CleanUpRunning, OperationQueued, DataTaskRunning };

struct RefusalCase {
    const char* name;
    Busy busy;
    const char* text;
};

class WeatherServiceRefusalTest : public WeatherServiceCleanupTest, public testing::WithParamInterface<RefusalCase> {
protected:
    // Leaves one piece of work blocked on the gate, so the gate must stay closed until the refusal
    // has been seen.
    void makeBusy(Busy busy, const Gate& gate) {
        switch (busy) {
            case Busy::CleanUpRunning:
                holdCleanUp(gate);
                return;
            case Busy::OperationQueued:
                service().weatherDownloadQueue().addOperation(
                    vbase::WeatherDownloadBlockOperation::blockOperationWithBlock(gate.waiter())->asOperation());
                return;
            case Busy::DataTaskRunning:
                // A download whose key has left the list: only the session still knows of it. Its
                // answer waits for the gate, so it is still running when the clean-up asks.
                answerFeed([wait = gate.waiter()](const FixtureServer::Request&) {
                    wait();
                    return FixtureServer::Answer{.body = weatherservicetest::fixtureFeed("small.xml")};
                });
                ASSERT_TRUE(service().updateWeatherFromServerForLocation(makeLocation(kBerlin), download_.completion()));
                service().removeObjectFromPending("premium-18228265");
                return;
        }
    }

    // The download of the data-task case, which must end before the test does: a transfer still
    // running at exit would hold the process.
    UpdateOutcome download_;
};

TEST_P(WeatherServiceRefusalTest, ACleanUpIsRefusedWhileTheServiceIsBusy) {
    Gate gate;
    makeBusy(GetParam().busy, gate);
    // Holds in all three cases, so the refusal can't come from the pending list and must come from
    // the running work itself.
    ASSERT_EQ(service().pendingDownloadsCount(), 0u);

    UpdateOutcome refused;
    cleanUpAndWait(refused);
    // Opened only after the refusal has arrived, which shows that the clean-up was turned down
    // while the work was still held and not kept until it ended.
    gate.open();
    EXPECT_FALSE(refused.success);
    EXPECT_FALSE(refused.onMainThread);
    EXPECT_EQ(refused.error.domain(), "de.orvenna.WeatherService");
    EXPECT_EQ(refused.error.code(), -9999);
    EXPECT_EQ(refused.error.userInfo(), (pf::Dictionary{{"desc", GetParam().text}}));

    ASSERT_TRUE(waitFor([this] { return !service().isParentReloading(); }));
    // The completion writes into download_, a member of the fixture, so it has to run before the
    // fixture is destroyed.
    if (GetParam().busy == Busy::DataTaskRunning) {
        ASSERT_TRUE(waitFor([this] { return download_.count() > 0; }));
    }
    ASSERT_TRUE(settle());
    EXPECT_EQ(refused.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Busy, WeatherServiceRefusalTest,
    testing::Values(RefusalCase{"cleanUpRunning", Busy::CleanUpRunning, "operationqueue not empty"},
                    RefusalCase{"operationQueued", Busy::OperationQueued, "operationqueue not empty"},
                    RefusalCase{"dataTaskRunning", Busy::DataTaskRunning, "downloadqueue not empty"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(WeatherServiceCleanupTest, ACleanUpWhoseSaveFailsReportsYesWithTheErrorAndKeepsTheDeletions) {
    // Two days back, 172800 seconds before today's start, makes the records old enough for the
    // clean-up to delete; the trigger then aborts the delete of the day, and the save fails.
    storeRecords(today().dateByAddingTimeInterval(-2 * kDay));
    alterStore("CREATE TRIGGER keepDays BEFORE DELETE ON WSDay BEGIN SELECT RAISE(ABORT, 'days are kept'); END");

    UpdateOutcome cleanup;
    cleanUpAndWait(cleanup);
    EXPECT_TRUE(cleanup.success);
    EXPECT_TRUE(cleanup.error) << "the save's error";
    EXPECT_FALSE(service().isParentReloading());
    auto parent = service().parentMoc();
    parent->performAndWait([&] { EXPECT_TRUE(parent->hasChanges()); });
    drain();
    EXPECT_EQ(cleanup.count(), 1);
}

enum class Fault { StoreCannotBeMade, StoreCannotBeMadeWithoutSession, TableMissing };

struct RaiseCase {
    const char* name;
    Fault fault;
};

class WeatherServiceCleanupRaiseTest : public WeatherServiceCleanupTest, public testing::WithParamInterface<RaiseCase> {
protected:
    // The two kinds of fault need opposite orders: a table can be dropped only after records have
    // created the store, while the plain file can take the folder's place only if no store has
    // been made there yet.
    void makeFault(Fault fault) {
        if (fault == Fault::TableMissing) {
            storeRecords(today());
            alterStore("DROP TABLE WSHour");
            return;
        }
        // The folder the delegate names is a plain file, so no store can be opened below it.
        std::ofstream(storeFolder()) << "a file, not a folder";
        if (fault == Fault::StoreCannotBeMadeWithoutSession) service().prepareForBackground();
    }
};

TEST_P(WeatherServiceCleanupRaiseTest, ACleanUpThatRaisesReportsNoWithoutAnErrorOnce) {
    makeFault(GetParam().fault);
    // A refusal would carry an error, so the second pass also proves that the first one left the
    // service free to try again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        UpdateOutcome cleanup;
        cleanUpAndWait(cleanup, GetParam().fault == Fault::StoreCannotBeMadeWithoutSession);
        EXPECT_FALSE(cleanup.success);
        EXPECT_FALSE(cleanup.error);
        drain();
        EXPECT_EQ(cleanup.count(), 1);
        EXPECT_FALSE(service().isParentReloading());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, WeatherServiceCleanupRaiseTest,
    testing::Values(RaiseCase{"storeCannotBeMade", Fault::StoreCannotBeMade},
                    RaiseCase{"storeCannotBeMadeWithoutSession", Fault::StoreCannotBeMadeWithoutSession},
                    RaiseCase{"tableMissing", Fault::TableMissing}),
    [](const testing::TestParamInfo<RaiseCase>& info) { return info.param.name; });

TEST_F(WeatherServiceCleanupTest, WhileACleanUpRunsHoursIntervalsAndModuleDaysAnswerNothing) {
    // One hour into today lies inside window(), so the empty answers below come from the running
    // clean-up and not from missing data.
    storeRecords(today().dateByAddingTimeInterval(3600));
    std::vector<std::size_t> handed;
    const auto record = [&](const std::vector<std::shared_ptr<vbase::WSDay>>& days) { handed.push_back(days.size()); };
    {
        // The gate isn't opened by hand: leaving this scope has to release the waiting clean-up,
        // or the wait below would run out.
        Gate gate;
        holdCleanUp(gate);
        EXPECT_TRUE(service().weatherDataHoursForRange(window(), makeLocation(kBerlin)).empty());
        EXPECT_TRUE(service().weatherDataIntervalForRange(window(), makeLocation(kBerlin)).empty());
        EXPECT_TRUE(service().weatherDataDaysForRange(window(), makeLocation(kBerlin), "premium").empty());
        service().weatherDataDaysForRange(window(), makeLocation(kBerlin), "premium", record);
        // The completion form hands over one empty list before it returns, instead of staying
        // silent.
        EXPECT_EQ(handed, (std::vector<std::size_t>{0}));
    }
    ASSERT_TRUE(waitFor([this] { return !service().isParentReloading(); }));

    EXPECT_EQ(service().weatherDataHoursForRange(window(), makeLocation(kBerlin)).size(), 1u);
    EXPECT_EQ(service().weatherDataIntervalForRange(window(), makeLocation(kBerlin)).size(), 1u);
    EXPECT_EQ(service().weatherDataDaysForRange(window(), makeLocation(kBerlin), "premium").size(), 1u);
    EXPECT_EQ(feedRequests(), 0u);
}

}  // namespace
