/*
 * Exercises the service's downloads against a local fixture server: when one is admitted, refused
 * or started by a query, how its end is reported, and what it leaves in the store. The helpers
 * move a controlled clock past the stored expiry and hold answers behind a Gate, so that the
 * pending list can be read while a request is still unanswered. Background downloads are entered
 * in that list by kind and location, which decides what may run side by side. Imports and
 * announcements can go on after a transfer has ended, which is why tests settle the service before
 * looking at their results.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/net/URLError.h"
#include "platform/store/FetchRequest.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherServiceFeedSupport.h"

namespace {

using testsupport::FixtureServer;
using vbase::OVTimeRange;
using vbase::WeatherService;
using vbase::WeatherStoreModel;
using weatherservicetest::kBerlin;
using weatherservicetest::makeLocation;
using weatherservicetest::UpdateOutcome;
using weatherservicetest::WeatherServiceFeedTest;

class WeatherServiceDownloadTest : public WeatherServiceFeedTest {
protected:
    std::size_t storedDays() {
        return service().moc()->count(pf::FetchRequest(WeatherStoreModel::kDayEntity)).value_or(0);
    }
    OVTimeRange days() { return OVTimeRange::utcTimeRangeFromDay(0, 3); }
    // Moves the clock to `offset` seconds after the expiry the stored forecast (or observation) carries.
    void advancePastExpiry(double offset, bool observation = false) {
        std::optional<pf::Date> expires;
        if (observation) {
            // Asked without automatic update, so reading the expiry can't itself start a download.
            // at(0) throws when nothing is stored, so the import has to come first.
            expires = service().weatherLastObsForLocation(makeLocation(kBerlin), true, false).at(0)->expires();
        } else {
            expires = service().daysFromCoreDataForRange(days(), makeLocation(kBerlin)).at(0)->expires();
        }
        // Offset 0 puts the clock on the expiry itself, when the data still counts as fresh;
        // offset 1 puts it a second past, when it has expired.
        env.clock().set(expires.value().dateByAddingTimeInterval(offset));
        // The observation query above also tells the delegate that no download was needed;
        // clearing keeps that out of later counts.
        delegate->clear();
    }
};

TEST_F(WeatherServiceDownloadTest, AForcedUpdateAsksTheFeedAndIsPendingUntilItsImportHasReported) {
    testsupport::Gate gate;
    // While the answer is held the first download stays pending, which gives the second request
    // something to collide with.
    answerFeedOnceOpen(gate);
    UpdateOutcome first;
    ASSERT_TRUE(service().updateWeatherFromServerForLocation(makeLocation(kBerlin), first.completion()));
    EXPECT_EQ(service().pendingDownloads(), (pf::Array{"premium-18228265"}));
    EXPECT_EQ(service().pendingParseCount(), 0u);

    UpdateOutcome second;
    EXPECT_FALSE(service().updateWeatherFromServerForLocation(makeLocation(kBerlin), second.completion()));
    ASSERT_EQ(second.count(), 1) << "the refusal comes before the call returns";
    EXPECT_FALSE(second.success);
    EXPECT_EQ(second.error.domain(), "OVDownloadPending");
    EXPECT_EQ(second.error.code(), -9998);
    EXPECT_TRUE(second.error.userInfo().empty());

    gate.open();
    ASSERT_TRUE(waitFor([&] { return first.count() > 0; }));
    EXPECT_TRUE(first.success);
    EXPECT_FALSE(first.error);
    EXPECT_TRUE(first.onMainThread);
    // The key is gone by the time the completion has been seen, so the same place may be asked for
    // again from there.
    EXPECT_EQ(service().pendingDownloadsCount(), 0u);
    ASSERT_TRUE(settle());
    EXPECT_EQ(storedDays(), 2u);
    EXPECT_EQ(merges.summary(), (std::vector<std::string>{"OVMeteoUpdatedTypeFull:18228265"}));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/veltrano/WeatherServiceFeed.php");
    EXPECT_EQ(requests[0].query, "format=xml&lid=18228265&mode=premium");

    // Neither the pending list nor the fresh forecast stops a forced update. The wait is needed
    // because the completion writes into a local of this test.
    UpdateOutcome third;
    EXPECT_TRUE(service().updateWeatherFromServerForLocation(makeLocation(kBerlin), third.completion()));
    ASSERT_TRUE(waitFor([&] { return third.count() > 0; }));
}

TEST_F(WeatherServiceDownloadTest, TheDelegateHearsOfEveryStartOnTheMainQueueAndTheStoreAnnouncesIt) {
    ASSERT_TRUE(service().updateObsWeatherFromServerForLocation(makeLocation(kBerlin)));
    ASSERT_TRUE(settle());

    std::vector<testsupport::TestServiceDelegate::Message> started;
    for (const auto& message : delegate->messages()) {
        if (message.name.rfind("downloadStartedForService:", 0) == 0) started.push_back(message);
    }
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].name, "downloadStartedForService:locationID:");
    EXPECT_EQ(started[0].arguments, (pf::Array{kBerlin}));
    EXPECT_EQ(started[1].name, "downloadStartedForService:userInfo:");
    // Full also for an observation download.
    EXPECT_EQ(started[1].arguments,
              (pf::Array{pf::Dictionary{{"uid", kBerlin}, {"OVMeteoUpdatedTypeKey", "OVMeteoUpdatedTypeFull"}}}));
    for (const auto& message : started) EXPECT_EQ(message.thread, std::this_thread::get_id());
    EXPECT_EQ(startNotices(), 1);
    EXPECT_EQ(delegate->count("downloadCompleteForService:locationID:"), 0u);
}

TEST_F(WeatherServiceDownloadTest, ALocationWithoutUidIsRefusedAtOnce) {
    auto nameless = makeLocation(kBerlin);
    // With no uid the request is turned down inside the call: the completion has run by the time
    // it returns, and nothing reaches the list or the server.
    nameless->setUid(std::nullopt);
    UpdateOutcome outcome;
    EXPECT_FALSE(service().updateWeatherFromServerForLocation(nameless, outcome.completion()));
    ASSERT_EQ(outcome.count(), 1);
    EXPECT_EQ(outcome.error.domain(), "OVLocationIDUnknown");
    EXPECT_EQ(outcome.error.code(), -9999);
    EXPECT_EQ(service().pendingDownloadsCount(), 0u);
    EXPECT_EQ(feedRequests(), 0u);
}

TEST_F(WeatherServiceDownloadTest, AnObservationAndAForecastOfOnePlaceRunSideBySide) {
    testsupport::Gate gate;
    answerFeedOnceOpen(gate);
    EXPECT_TRUE(service().updateObsWeatherFromServerForLocation(makeLocation(kBerlin)));
    EXPECT_TRUE(service().updateWeatherFromServerForLocation(makeLocation(kBerlin)));
    // The keys differ in their first part, observation or premium, so the same uid doesn't make
    // the second request a duplicate.
    EXPECT_EQ(service().pendingDownloads(), (pf::Array{"observation-18228265", "premium-18228265"}));
    gate.open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(feedRequests(), 2u);
}

// The table separates failures that carry an error object from those that don't: a bad status or
// an empty body reports failure alone, a timeout adds a URL error.
struct FailureCase {
    const char* name;
    FixtureServer::Answer answer;
    std::int64_t errorCode;  // 0: no error object
};

class WeatherServiceFailureTest : public WeatherServiceDownloadTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(WeatherServiceFailureTest, AFailedDownloadKeepsTheStoreAndQuietensTheTestsFor30Seconds) {
    importForecast();
    merges.clear();
    // One second past expiry makes an update due, so the later answer that none is needed can only
    // come from the quiet time.
    advancePastExpiry(1);
    ASSERT_TRUE(service().isUpdateNeededForLocation(*makeLocation(kBerlin), std::nullopt));
    answerFeed(GetParam().answer);
    // Shorter than the 2.0 second delay of the timeout case, so that case ends by timeout while
    // the others are answered.
    service().setDownloadTimeout(0.3);

    UpdateOutcome outcome;
    ASSERT_TRUE(service().updateWeatherFromServerForLocation(makeLocation(kBerlin), outcome.completion()));
    ASSERT_TRUE(waitFor([&] { return outcome.count() > 0; }));
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_EQ(outcome.error.code(), GetParam().errorCode);
    // An empty error also has code 0, so the code alone can't tell whether an error object was
    // set.
    EXPECT_EQ(static_cast<bool>(outcome.error), GetParam().errorCode != 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(storedDays(), 2u);
    EXPECT_TRUE(merges.notices().empty());
    // The download date is recorded for a failed attempt too, which gives the 30 seconds of quiet
    // a point to be measured from.
    EXPECT_TRUE(service().latestDownloadDate("premium-18228265").has_value());

    EXPECT_FALSE(service().isUpdateNeededForLocation(*makeLocation(kBerlin), "premium"));
    env.clock().advance(31);
    EXPECT_TRUE(service().isUpdateNeededForLocation(*makeLocation(kBerlin), "premium"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WeatherServiceFailureTest,
    testing::Values(FailureCase{"status500", FixtureServer::Answer{.status = 500, .body = "<weatherfeed/>"}, 0},
                    FailureCase{"emptyBody", FixtureServer::Answer{.body = ""}, 0},
                    FailureCase{"timeout", FixtureServer::Answer{.body = "late", .delay = 2.0},
                                pf::URLError::kTimedOut}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(WeatherServiceDownloadTest, AForcedUpdateIsAdmittedInsideTheQuietTime) {
    importForecast();
    // The check says no because the forecast is fresh, yet the forced call goes ahead: one request
    // from the import and one from here make the two counted below.
    EXPECT_FALSE(service().isUpdateNeededForLocation(*makeLocation(kBerlin), std::nullopt));
    EXPECT_TRUE(service().updateWeatherFromServerForLocation(makeLocation(kBerlin)));
    ASSERT_TRUE(settle());
    EXPECT_EQ(feedRequests(), 2u);
}

TEST_F(WeatherServiceDownloadTest, DaysStartADownloadOnlyWhenTheStoredForecastHasExpired) {
    // Nothing stored: the first query downloads.
    EXPECT_TRUE(service().weatherDataDaysForRange(days(), makeLocation(kBerlin)).empty());
    ASSERT_TRUE(settle());
    ASSERT_EQ(feedRequests(), 1u);

    // Fresh up to its expiry.
    advancePastExpiry(0);
    EXPECT_EQ(service().weatherDataDaysForRange(days(), makeLocation(kBerlin)).size(), 2u);
    EXPECT_EQ(service().pendingDownloadsCount(), 0u);

    // Expired: the stored days are answered at once and a download starts; it fails once the
    // test has seen it pending.
    testsupport::Gate gate;
    answerFeedOnceOpen(gate, FixtureServer::Answer{.status = 502, .body = "gateway"});
    env.clock().advance(1);
    EXPECT_EQ(service().weatherDataDaysForRange(days(), makeLocation(kBerlin)).size(), 2u);
    EXPECT_EQ(service().pendingDownloadsCount(), 1u);
    gate.open();
    ASSERT_TRUE(settle());

    // Inside 30 s of that answer the same days come back and nothing starts.
    env.clock().advance(29);
    // 29 seconds after the 502 answer is inside the quiet time; the 2 added below make 31 and the
    // next query downloads again. A failed answer counts for the wait just as a good one does.
    EXPECT_EQ(service().weatherDataDaysForRange(days(), makeLocation(kBerlin)).size(), 2u);
    EXPECT_EQ(service().pendingDownloadsCount(), 0u);
    testsupport::Gate again;
    answerFeedOnceOpen(again, FixtureServer::Answer{.status = 502, .body = "gateway"});
    env.clock().advance(2);
    service().weatherDataDaysForRange(days(), makeLocation(kBerlin));
    EXPECT_EQ(service().pendingDownloadsCount(), 1u);
    again.open();
    ASSERT_TRUE(settle());
    // One request for the empty store and one for each of the two 502 answers; the query inside
    // the quiet time added none.
    EXPECT_EQ(feedRequests(), 3u);
    // Unlike the observation query, this one doesn't tell the delegate when it skips a download.
    EXPECT_EQ(delegate->count("downloadNotNeededForService:locationID:"), 0u);
}

TEST_F(WeatherServiceDownloadTest, ObservationsWaitSixtySecondsAfterAnAnswer) {
    importForecast();
    advancePastExpiry(1, true);
    // Answered once the test has seen the download pending.
    testsupport::Gate gate;
    answerFeedOnceOpen(gate, FixtureServer::Answer{.status = 503, .body = "busy"});

    EXPECT_EQ(service().weatherLastObsForLocation(makeLocation(kBerlin), true).size(), 1u);
    EXPECT_EQ(service().pendingDownloads(), (pf::Array{"observation-18228265"}));
    gate.open();
    ASSERT_TRUE(settle());
    // Cleared so that the count of 1 below belongs to the query at 59 seconds alone.
    delegate->clear();

    env.clock().advance(59);
    service().weatherLastObsForLocation(makeLocation(kBerlin), true);
    EXPECT_EQ(service().pendingDownloadsCount(), 0u);
    EXPECT_EQ(delegate->count("downloadNotNeededForService:locationID:"), 1u);

    testsupport::Gate again;
    answerFeedOnceOpen(again, FixtureServer::Answer{.status = 503, .body = "busy"});
    // 59 plus 2 makes 61 seconds since the 503 answer, past the minute that observations wait.
    env.clock().advance(2);
    service().weatherLastObsForLocation(makeLocation(kBerlin), true);
    EXPECT_EQ(service().pendingDownloadsCount(), 1u);
    again.open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(feedRequests(), 3u);
}

// The two module-day queries, which share the rule for expired days.
struct ModuleDaysForm {
    const char* name;
    bool withCompletion;
};

class WeatherServiceModuleDaysTest : public WeatherServiceDownloadTest,
                                     public testing::WithParamInterface<ModuleDaysForm> {
protected:
    void askModuleDays() {
        if (!GetParam().withCompletion) {
            EXPECT_EQ(service().weatherDataDaysForRange(days(), makeLocation(kBerlin), "premium").size(), 2u);
            return;
        }
        // The completion is called again when the download it started ends, after this returns.
        auto handed = std::make_shared<std::size_t>(0);
        // The callback shares ownership of the counter, because a plain local would be gone when
        // the second call writes to it.
        service().weatherDataDaysForRange(days(), makeLocation(kBerlin), "premium",
                                          [handed](const auto& found) { *handed = found.size(); });
        EXPECT_EQ(*handed, 2u);
    }
};

TEST_P(WeatherServiceModuleDaysTest, ExpiredModuleDaysAreFetchedAgainOnlyAMinuteAfterTheLastAnswer) {
    importForecast();
    advancePastExpiry(1);
    // Answered once the test has seen the download pending.
    testsupport::Gate gate;
    answerFeedOnceOpen(gate, FixtureServer::Answer{.status = 502, .body = "gateway"});

    askModuleDays();
    EXPECT_EQ(service().pendingDownloads(), (pf::Array{"premium-18228265"}));
    gate.open();
    ASSERT_TRUE(settle());

    // Past the forecast's 30 s, still inside the minute.
    env.clock().advance(45);
    askModuleDays();
    EXPECT_EQ(service().pendingDownloadsCount(), 0u);
    testsupport::Gate again;
    answerFeedOnceOpen(again, FixtureServer::Answer{.status = 502, .body = "gateway"});
    env.clock().advance(16);
    // 45 plus 16 makes 61 seconds. At 45 a plain day query would already have downloaded, so the
    // two waits are shown to be separate.
    askModuleDays();
    EXPECT_EQ(service().pendingDownloadsCount(), 1u);
    again.open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(feedRequests(), 3u);
    EXPECT_EQ(delegate->count("downloadNotNeededForService:locationID:"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Forms, WeatherServiceModuleDaysTest,
                         testing::Values(ModuleDaysForm{"list", false}, ModuleDaysForm{"block", true}),
                         [](const testing::TestParamInfo<ModuleDaysForm>& info) { return info.param.name; });

TEST_F(WeatherServiceDownloadTest, WithoutAutoupdateTheObservationQueryNeverDownloads) {
    // Even with an empty store the switch holds: the query returns nothing, starts nothing and
    // tells the delegate so.
    EXPECT_TRUE(service().weatherLastObsForLocation(makeLocation(kBerlin), true, false).empty());
    EXPECT_EQ(service().pendingDownloadsCount(), 0u);
    EXPECT_EQ(delegate->count("downloadNotNeededForService:locationID:"), 1u);
}

TEST_F(WeatherServiceDownloadTest, ThreeLocationsDownloadTogetherWithinFourConnections) {
    // The answers wait until as many requests as may run together have arrived.
    testsupport::Gate gate;
    answerFeedOnceOpen(gate, FixtureServer::Answer{.body = weatherservicetest::fixtureFeed("small.xml")});
    for (std::int64_t uid : {101, 102, 103}) {
        EXPECT_TRUE(service().updateWeatherFromServerForLocation(makeLocation(uid)));
        EXPECT_TRUE(service().updateObsWeatherFromServerForLocation(makeLocation(uid)));
    }
    // Three places with two kinds each make six keys, none of which blocks another. The list
    // counts requests still waiting for a connection as well as those under way.
    EXPECT_EQ(service().pendingDownloadsCount(), 6u);
    // With the gate shut, the first requests fill the permitted connections and the rest have to
    // wait, which is what the upper bound of 4 below tests.
    ASSERT_TRUE(waitFor([&] { return gate.arrivals() >= vbase::WeatherService::kMaximumConnectionsPerHost; }));
    gate.open();
    ASSERT_TRUE(settle());
    EXPECT_EQ(feedRequests(), 6u);
    EXPECT_GE(server.peakConcurrentRequests(), 2u);
    EXPECT_LE(server.peakConcurrentRequests(), 4u);
}

TEST_F(WeatherServiceDownloadTest, NoDelegateMeansNoAddressAndATransportFailure) {
    service().setServiceDelegate({});
    UpdateOutcome outcome;
    // The update is accepted although there is no delegate to name an address; the failure arrives
    // later through the completion, and the server sees no request.
    ASSERT_TRUE(service().updateWeatherFromServerForLocation(makeLocation(kBerlin), outcome.completion()));
    ASSERT_TRUE(waitFor([&] { return outcome.count() > 0; }));
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error.domain(), pf::URLError::kDomain);
    EXPECT_EQ(service().pendingDownloadsCount(), 0u);
    EXPECT_EQ(feedRequests(), 0u);
}

TEST_F(WeatherServiceDownloadTest, TheSynchronousDownloadImportsIntoTheMainContextAndStaysPendingUntilAFullMerge) {
    EXPECT_TRUE(service().syncUpdateWeatherFromServerForLocation(makeLocation(kBerlin)));
    EXPECT_EQ(storedDays(), 2u);
    // The synchronous form enters the bare uid rather than a premium key, which is why the import
    // below isn't refused as a duplicate and can clear the entry by its merge.
    EXPECT_EQ(service().pendingDownloads(), (pf::Array{kBerlin}));
    EXPECT_FALSE(service().syncUpdateWeatherFromServerForLocation(makeLocation(kBerlin)));

    importForecast();
    EXPECT_EQ(service().pendingDownloadsCount(), 0u);
}

// An answer whose hour time is refused raises inside the parser; the caller hears of a download
// made, and the main context holds nothing of the answer.
TEST_F(WeatherServiceDownloadTest, TheSynchronousDownloadOfAnAnswerThatRaisesStoresNothing) {
    answerFeed(FixtureServer::Answer{.body = weatherservicetest::fixtureFeed("hour-without-time.xml")});
    EXPECT_TRUE(service().syncUpdateWeatherFromServerForLocation(makeLocation(kBerlin)));
    // The count covers what a fetch can see and hasChanges what is still unsaved; both must be
    // empty to show that nothing half-parsed stayed behind.
    EXPECT_EQ(service().moc()->count(pf::FetchRequest(WeatherStoreModel::kHourEntity)).value_or(0), 0u);
    EXPECT_FALSE(service().moc()->hasChanges());
}

TEST_F(WeatherServiceDownloadTest, PreparingForTheBackgroundDropsTheSessionAndThePendingList) {
    testsupport::Gate gate;
    answerFeedOnceOpen(gate, FixtureServer::Answer{.body = weatherservicetest::fixtureFeed("small.xml")});
    UpdateOutcome running;
    ASSERT_TRUE(service().updateWeatherFromServerForLocation(makeLocation(kBerlin), running.completion()));
    service().prepareForBackground();
    EXPECT_FALSE(service().hasDownloadSession());
    // Leaving the list doesn't stop the transfer: it stays blocked at the gate and reports success
    // at the end.
    EXPECT_EQ(service().pendingDownloadsCount(), 0u);

    // The next download makes a new session; it is answered at once.
    ASSERT_TRUE(waitFor([&] { return gate.arrivals() > 0; }));
    // The answer changes only after the first request has reached the gate; otherwise that request
    // could be answered at once and no longer be running.
    answerFeed(FixtureServer::Answer{.body = weatherservicetest::fixtureFeed("small.xml")});
    UpdateOutcome next;
    ASSERT_TRUE(service().updateWeatherFromServerForLocation(makeLocation(102), next.completion()));
    EXPECT_TRUE(service().hasDownloadSession());
    ASSERT_TRUE(waitFor([&] { return next.count() > 0; }));
    EXPECT_TRUE(next.success);
    // The download that was running when the session was dropped still ends.
    gate.open();
    ASSERT_TRUE(waitFor([&] { return running.count() > 0; }));
    EXPECT_TRUE(running.success);
    ASSERT_TRUE(settle());
}

TEST_F(WeatherServiceDownloadTest, ASessionDroppedForTheBackgroundIsLetGoOfWhenItsDownloadsHaveEnded) {
    service().prepareForBackground();
    EXPECT_EQ(service().retiredSessionCount(), 0u) << "a session without downloads is not kept";

    testsupport::Gate gate;
    answerFeedOnceOpen(gate, FixtureServer::Answer{.body = weatherservicetest::fixtureFeed("small.xml")});
    UpdateOutcome running;
    ASSERT_TRUE(service().updateWeatherFromServerForLocation(makeLocation(kBerlin), running.completion()));
    service().prepareForBackground();
    // The dropped session is kept while its download is under way, since that transfer still has
    // to deliver its result.
    EXPECT_EQ(service().retiredSessionCount(), 1u);

    gate.open();
    ASSERT_TRUE(waitFor([&] { return running.count() > 0; }));
    EXPECT_TRUE(running.success);
    // By the time the completion has been seen the session is already released; no settling is
    // needed for that.
    EXPECT_EQ(service().retiredSessionCount(), 0u);
    ASSERT_TRUE(settle());
}

}  // namespace
