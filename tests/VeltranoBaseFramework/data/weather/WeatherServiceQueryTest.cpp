/*
 * Stores weather records at chosen times, asks the weather service for days, hours, intervals and
 * observations, and checks both what comes back and whether a download was started. Records are
 * saved through a child context and the service's parent context, and the queries then read them
 * through the service. Two signs show the download decision: an entry in the service's pending
 * downloads, or a downloadNotNeededForService call counted by the delegate. Time comes from the
 * environment's clock, which the tests move by hand. The later tests cover clean-ups and a query
 * that hands its days to a block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"
#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSHour.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/records/WSRange.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/Exception.h"
#include "platform/store/FetchRequest.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherServiceFeedSupport.h"

namespace {

using pf::ManagedObjectContext;
using vbase::OVTimeRange;
using vbase::WeatherStoreModel;
using weatherservicetest::insertRecord;
using weatherservicetest::kBerlin;
using weatherservicetest::makeLocation;
using weatherservicetest::UpdateOutcome;

constexpr double kHour = 3600;
constexpr double kDay = 86400;

class WeatherServiceQueryTest : public weatherservicetest::WeatherServiceFeedTest {
protected:
    pf::Date now() { return env.clock().now(); }
    // Worked out anew on each call, so the result moves on once the clock passes midnight UTC. A
    // test that crosses midnight has to take its offsets beforehand.
    pf::Date today() { return *OVTimeRange::utcTimeRangeFromDay(0, 0).startDtg(); }
    // Runs from two days before today's midnight to three days after it, wider than the dates
    // stored for the day and hour queries. A record missing from their results was therefore
    // dropped for its insertion time, not for its date.
    OVTimeRange window() { return OVTimeRange(today().dateByAddingTimeInterval(-2 * kDay), today().dateByAddingTimeInterval(3 * kDay)); }

    // The first number of a pair is the date in seconds from today's midnight UTC, the second the
    // insertion time in seconds from now: {kDay, -100} is tomorrow's day, imported 100 seconds
    // ago. One expiry serves all days of a call.
    void storeDays(const std::vector<std::pair<double, double>>& dateAndInsertOffsets,
                   std::optional<pf::Date> expires = std::nullopt) {
        saveThroughParent([&](ManagedObjectContext& context) {
            for (const auto& [date, inserted] : dateAndInsertOffsets) {
                auto day = insertRecord<vbase::WSDay>(context, WeatherStoreModel::kDayEntity,
                                                      today().dateByAddingTimeInterval(date),
                                                      now().dateByAddingTimeInterval(inserted));
                day->setExpires(expires);
            }
        });
    }
    void storeHours(const std::vector<std::pair<double, double>>& dateAndInsertOffsets) {
        saveThroughParent([&](ManagedObjectContext& context) {
            for (const auto& [date, inserted] : dateAndInsertOffsets) {
                insertRecord<vbase::WSHour>(context, WeatherStoreModel::kHourEntity,
                                            today().dateByAddingTimeInterval(date),
                                            now().dateByAddingTimeInterval(inserted));
            }
        });
    }
    // Turns the records into offsets from `from` and keeps their order, so one comparison checks
    // both the selection and the sorting. Each record must have a date, because it is dereferenced
    // unchecked.
    template <class Record>
    static std::vector<double> datesOf(const std::vector<std::shared_ptr<Record>>& records, pf::Date from) {
        std::vector<double> dates;
        for (const auto& record : records) dates.push_back(record->date()->timeIntervalSinceDate(from));
        return dates;
    }
    // Counts the records of all locations together. A failed count reads as 0, which still fails
    // the callers here because they expect at least one record.
    std::size_t count(const char* entity) {
        return service().moc()->count(pf::FetchRequest(entity)).value_or(0);
    }
};

TEST_F(WeatherServiceQueryTest, AQueryWithoutALocationRaisesNilLocationException) {
    auto nameless = makeLocation(kBerlin);
    // A location object without a uid must be refused just like a null pointer, so both go through
    // each case below.
    nameless->setUid(std::nullopt);
    struct Case {
        const char* name;
        std::function<void(std::shared_ptr<vbase::LocationResult>)> query;
        const char* reason;
    };
    // The reasons are compared word for word: only the plain day query speaks of the location, the
    // other five say "passed exception was nil".
    const std::vector<Case> cases = {
        {"days", [&](auto l) { service().weatherDataDaysForRange(window(), l); }, "passed location was nil"},
        {"observations", [&](auto l) { service().weatherLastObsForLocation(l, true); }, "passed exception was nil"},
        {"forecastObservations", [&](auto l) { service().weatherLastObsForLocation(l); }, "passed exception was nil"},
        {"hours", [&](auto l) { service().weatherDataHoursForRange(window(), l); }, "passed exception was nil"},
        {"intervals", [&](auto l) { service().weatherDataIntervalForRange(window(), l); }, "passed exception was nil"},
        {"moduleDays", [&](auto l) { service().weatherDataDaysForRange(window(), l, "premium"); },
         "passed exception was nil"},
    };
    for (const Case& c : cases) {
        for (const auto& location : {std::shared_ptr<vbase::LocationResult>(), nameless}) {
            try {
                c.query(location);
                ADD_FAILURE() << c.name << " did not raise";
            } catch (const pf::Exception& e) {
                EXPECT_EQ(e.name(), "NilLocationException") << c.name;
                EXPECT_EQ(e.reason(), c.reason) << c.name;
            }
        }
    }
    // Reading the stored days directly does not raise for a null location; it answers an empty
    // list.
    EXPECT_TRUE(service().daysFromCoreDataForRange(window(), nullptr).empty());
}

TEST_F(WeatherServiceQueryTest, DaysComeFromTheNewestImportWithinTwoMinutesEarliestFirst) {
    // The newest insertion is now, so the records at -100 and -10 seconds belong to the same
    // import and those an hour old do not. Tomorrow is stored twice, and only its copy from 100
    // seconds ago counts. The days are stored out of order to show that the result is sorted by
    // date.
    storeDays({{kDay, -kHour}, {0, -kHour}, {kDay, -100}, {0, 0}, {2 * kDay, -10}});
    const auto days = service().daysFromCoreDataForRange(window(), makeLocation(kBerlin));
    EXPECT_EQ(datesOf(days, today()), (std::vector<double>{0, kDay, 2 * kDay}));
}

TEST_F(WeatherServiceQueryTest, HoursComeFromTheNewestImportStrictlyWithinAMinute) {
    // The limit is exclusive: the hour inserted 59 seconds before the newest one stays, the one at
    // exactly 60 is left out. The remaining two are stored latest first and must come back as
    // 1:00, 2:00.
    storeHours({{3 * kHour, -60}, {2 * kHour, -59}, {kHour, 0}, {4 * kHour, -kHour}});
    const auto hours = service().weatherDataHoursForRange(window(), makeLocation(kBerlin));
    EXPECT_EQ(datesOf(hours, today()), (std::vector<double>{kHour, 2 * kHour}));
}

TEST_F(WeatherServiceQueryTest, AnInvalidRangeGivesNoHoursOrIntervalsAndNoStalenessTest) {
    // This hour lies between the two ends of the backwards range, so a query that swapped the ends
    // would find it and fail the test.
    storeHours({{kHour, 0}});
    const OVTimeRange backwards(today().dateByAddingTimeInterval(kDay), today());
    EXPECT_TRUE(service().weatherDataHoursForRange(backwards, makeLocation(kBerlin)).empty());
    EXPECT_TRUE(service().weatherDataIntervalForRange(backwards, makeLocation(kBerlin)).empty());
    EXPECT_TRUE(service().weatherDataHoursForRange(OVTimeRange(), makeLocation(kBerlin)).empty());
    EXPECT_EQ(delegate->count("downloadNotNeededForService:locationID:"), 0u);
    EXPECT_EQ(service().pendingDownloadsCount(), 0u);
}

TEST_F(WeatherServiceQueryTest, HoursAndIntervalsNeverDownloadAndSayWhenNoneIsNeeded) {
    // No day stored: a download would be due, but these queries never start one.
    EXPECT_TRUE(service().weatherDataHoursForRange(window(), makeLocation(kBerlin)).empty());
    EXPECT_TRUE(service().weatherDataIntervalForRange(window(), makeLocation(kBerlin)).empty());
    EXPECT_EQ(service().pendingDownloadsCount(), 0u);
    EXPECT_EQ(delegate->count("downloadNotNeededForService:locationID:"), 0u);

    // With a day for today that is good for another hour no download is due, and each of the two
    // queries tells the delegate so once, which makes two calls.
    storeDays({{0, 0}}, now().dateByAddingTimeInterval(kHour));
    service().weatherDataHoursForRange(window(), makeLocation(kBerlin));
    service().weatherDataIntervalForRange(window(), makeLocation(kBerlin));
    EXPECT_EQ(delegate->count("downloadNotNeededForService:locationID:"), 2u);
}

TEST_F(WeatherServiceQueryTest, TheForecastTestReadsTheNewestDayOfTodayAndTomorrow) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> days;
        // Seconds from now; without a value the day is stored with no expiry at all.
        std::optional<double> expiresFromNow;
        bool needed;
    };
    // A day expiring exactly now still counts as fresh, one second earlier it does not, and a day
    // without an expiry never does. In the last case yesterday's day is good for another hour, yet
    // an update is needed because only today and tomorrow are looked at.
    const std::vector<Case> cases = {
        {"nothingStored", {}, 0, true},
        {"expiresNow", {{0, 0}}, 0, false},
        {"expiresLater", {{kDay, 0}}, 1, false},
        {"expired", {{0, 0}}, -1, true},
        {"noExpiry", {{0, 0}}, std::nullopt, true},
        {"onlyOlderDays", {{-kDay, 0}}, kHour, true},
    };
    for (const Case& c : cases) {
        // The shared service belongs to the sandbox, so a new environment gives each case an empty
        // store, and service() answers another instance from here on. That instance needs its own
        // delegate and store path before anything is stored.
        testsupport::TestEnvironment fresh;
        auto local = std::make_shared<testsupport::TestServiceDelegate>(server.baseURL());
        auto answers = local->answers();
        answers.persistentStorePath = fresh.sandbox() / "store";
        local->setAnswers(answers);
        service().setServiceDelegate(local);
        std::optional<pf::Date> expires;
        if (c.expiresFromNow) expires = now().dateByAddingTimeInterval(*c.expiresFromNow);
        if (!c.days.empty()) storeDays(c.days, expires);
        EXPECT_EQ(service().isUpdateNeededForLocation(*makeLocation(kBerlin), std::nullopt), c.needed) << c.name;
    }
}

// The test is asked at every read of hours and intervals, so its answer is held between reads;
// every change the store could show, and the next UTC day, must still decide at once.
TEST_F(WeatherServiceQueryTest, TheForecastTestFollowsEveryChangeOfTheStoreAndTheDayAtOnce) {
    const auto berlin = makeLocation(kBerlin);
    const auto needed = [&] { return service().isUpdateNeededForLocation(*berlin, std::nullopt); };
    // Fetches through the main context, so editing or deleting a returned day is an unsaved change
    // there, which the forecast test must notice too.
    const auto storedDays = [&] {
        return service().moc()->fetch(pf::FetchRequest(WeatherStoreModel::kDayEntity)).value_or(pf::ManagedObjectList{});
    };
    // The expiry lies three days ahead so that it outlasts the step over midnight at the end. When
    // the answer changes there, the date of the day is the only cause.
    storeDays({{0, -60}}, now().dateByAddingTimeInterval(3 * kDay));
    EXPECT_FALSE(needed());
    // Asked again with nothing changed, so that an answer held from the first call is in place
    // before the edits below.
    EXPECT_FALSE(needed());
    auto held = std::dynamic_pointer_cast<vbase::WSDay>(storedDays().front());
    ASSERT_TRUE(held);

    // An unsaved edit of the deciding day in the main context.
    held->setExpires(now().dateByAddingTimeInterval(-1));
    EXPECT_TRUE(needed());
    held->setExpires(now().dateByAddingTimeInterval(3 * kDay));
    EXPECT_FALSE(needed());

    // A newer import whose day has expired, saved into the store behind the main context.
    storeDays({{kDay, 0}}, now().dateByAddingTimeInterval(-1));
    EXPECT_TRUE(needed());
    // Deleted in the main context: the older day decides again.
    for (const auto& day : storedDays()) {
        // Picks out the newer import by its insertion time. The comparison for equality works
        // because the clock has not moved since that day was stored.
        if (std::dynamic_pointer_cast<vbase::WSDay>(day)->insertDtg() == now()) service().moc()->deleteObject(day);
    }
    EXPECT_FALSE(needed());

    // Past midnight UTC today's day no longer counts, although nothing else changed.
    const double untilMidnight = today().dateByAddingTimeInterval(kDay).timeIntervalSinceDate(now());
    // Stops one second before midnight, where today's day still decides; the next step of two
    // seconds lands one second after it, where the same day has become yesterday's.
    env.clock().advance(untilMidnight - 1);
    EXPECT_FALSE(needed());
    env.clock().advance(2);
    EXPECT_TRUE(needed());
}

TEST_F(WeatherServiceQueryTest, ObservationsWithTheForecastTestDownloadTheForecastOrSayNoneIsNeeded) {
    using Query = std::function<std::vector<std::shared_ptr<vbase::WSObs>>(std::shared_ptr<vbase::LocationResult>)>;
    struct Case {
        const char* name;
        Query query;
    };
    // Leaving out the second argument must act like passing false, and a third argument of false
    // must not hold back the download either. All three forms share the same expectations.
    const std::vector<Case> cases = {
        {"forecastForm", [&](auto l) { return service().weatherLastObsForLocation(l); }},
        {"obsOnlyNo", [&](auto l) { return service().weatherLastObsForLocation(l, false); }},
        {"obsOnlyNoWithoutAutoupdate", [&](auto l) { return service().weatherLastObsForLocation(l, false, false); }},
    };
    // Each case asks for a location of its own, 101 to 103, so the forecast imported by one case
    // cannot make the next one look fresh.
    std::int64_t uid = 100;
    for (const Case& c : cases) {
        auto location = makeLocation(++uid);
        delegate->clear();
        // Holds back the feed's answer, so the download is certain to be still pending when it is
        // checked. The query itself returns at once with what is stored, here nothing.
        testsupport::Gate gate;
        answerFeedOnceOpen(gate);
        EXPECT_TRUE(c.query(location).empty()) << c.name;
        EXPECT_EQ(service().pendingDownloads(), (pf::Array{"premium-" + std::to_string(uid)})) << c.name;
        EXPECT_EQ(delegate->count("downloadNotNeededForService:locationID:"), 0u) << c.name;
        gate.open();
        ASSERT_TRUE(settle());
        EXPECT_EQ(server.requests().back().query, "format=xml&lid=" + std::to_string(uid) + "&mode=premium") << c.name;

        // Past the quiet time the imported forecast is still fresh: nothing to fetch.
        env.clock().advance(31);
        EXPECT_EQ(c.query(location).size(), 1u) << c.name;
        EXPECT_EQ(service().pendingDownloadsCount(), 0u) << c.name;
        // The count runs from the clear() at the start of the case, so the single call belongs to
        // this second query and the first one added none.
        EXPECT_EQ(delegate->count("downloadNotNeededForService:locationID:"), 1u) << c.name;
    }
}

TEST_F(WeatherServiceQueryTest, AStoredObservationThatHasNotExpiredNeedsNoDownload) {
    struct Case {
        const char* name;
        std::vector<std::optional<double>> expiresFromNow;  // newest inserted first
        bool needed;
    };
    // One unexpired observation is enough, even behind newer ones that have expired or have no
    // expiry. An expiry of exactly now still counts as fresh, as it does for days.
    const std::vector<Case> cases = {
        {"nothingStored", {}, true},
        {"expiresNow", {0.0}, false},
        {"expiresLater", {60.0}, false},
        {"expired", {-1.0}, true},
        {"noExpiry", {std::nullopt}, true},
        {"anOlderOneIsFresh", {-1.0, std::nullopt, 600.0}, false},
        // Five are shown, but the test weighs the ten newest.
        {"onlyTheSeventhIsFresh", {-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, 600.0}, false},
        {"onlyTheEleventhIsFresh", {-1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, -1.0, 600.0}, true},
    };
    std::int64_t uid = 200;
    for (const Case& c : cases) {
        auto location = makeLocation(++uid);
        saveThroughParent([&](ManagedObjectContext& context) {
            // Lowered by 10 before each use: the first observation was inserted 10 seconds ago,
            // the seventh 70 and the eleventh 110, which puts the list in order from newest to
            // oldest.
            double inserted = 0;
            for (const std::optional<double>& expires : c.expiresFromNow) {
                auto obs = insertRecord<vbase::WSObs>(context, WeatherStoreModel::kObsEntity, now(),
                                                      now().dateByAddingTimeInterval(inserted -= 10), uid);
                if (expires) obs->setExpires(now().dateByAddingTimeInterval(*expires));
            }
        });
        // Asked before the query below, since that query may start a download and so change the
        // state being tested.
        EXPECT_EQ(service().isObsUpdateNeededForLocation(*location), c.needed) << c.name;

        delegate->clear();
        testsupport::Gate gate;
        answerFeedOnceOpen(gate);
        // What is stored is returned even if it has expired, up to five: three stored give three,
        // seven give five.
        EXPECT_EQ(service().weatherLastObsForLocation(location, true).size(),
                  std::min<std::size_t>(c.expiresFromNow.size(), 5))
            << c.name;
        EXPECT_EQ(service().pendingDownloads().size(), c.needed ? 1u : 0u) << c.name;
        EXPECT_EQ(delegate->count("downloadNotNeededForService:locationID:"), c.needed ? 0u : 1u) << c.name;
        // The gate lives only for this turn of the loop, so a download waiting on it has to finish
        // before the next case begins.
        gate.open();
        ASSERT_TRUE(settle());
    }
}

TEST_F(WeatherServiceQueryTest, ACleanUpWhileADownloadIsPendingIsRefusedAndEmptiesTheList) {
    testsupport::Gate gate;
    answerFeedOnceOpen(gate);
    // The completion keeps a pointer to this object, so it must stay alive until the download has
    // ended.
    UpdateOutcome download;
    ASSERT_TRUE(service().updateWeatherFromServerForLocation(makeLocation(kBerlin), download.completion()));

    UpdateOutcome cleanup;
    service().cleanDBSynchronous(false, cleanup.completion());
    ASSERT_TRUE(waitFor([&] { return cleanup.count() > 0; }));
    EXPECT_FALSE(cleanup.success);
    EXPECT_EQ(cleanup.error.domain(), "de.orvenna.WeatherService");
    EXPECT_EQ(cleanup.error.code(), -9999);
    EXPECT_EQ(cleanup.error.userInfo().at("desc"), pf::Value("downloadqueue not empty"));
    // The refusal drops the entry from the pending list although the feed's answer is still held
    // back by the gate.
    EXPECT_EQ(service().pendingDownloadsCount(), 0u);

    // The download itself still completes as usual.
    gate.open();
    ASSERT_TRUE(waitFor([&] { return download.count() > 0; }));
    EXPECT_TRUE(download.success);
    ASSERT_TRUE(settle());
    // The download's own notice is the only one; the refused clean-up posted nothing.
    EXPECT_EQ(merges.summary(), (std::vector<std::string>{"OVMeteoUpdatedTypeFull:18228265"}));
}

TEST_F(WeatherServiceQueryTest, ACleanUpRemovesDaysBeforeTodayAndTheRestBeforeYesterday) {
    env.clock().set(today().dateByAddingTimeInterval(kHour));  // 01:00 UTC
    saveThroughParent([&](ManagedObjectContext& context) {
        // One second before yesterday, yesterday's midnight, one second before today, and today's
        // midnight. Days keep only the last; hours, observations and ranges keep the last three.
        // At 01:00 a limit of 24 hours before now would also drop yesterday's midnight, so the
        // expected three show that the limit is counted from midnight.
        for (double offset : {-kDay - 1, -kDay, -1.0, 0.0}) {
            const pf::Date date = today().dateByAddingTimeInterval(offset);
            insertRecord<vbase::WSDay>(context, WeatherStoreModel::kDayEntity, date, now());
            insertRecord<vbase::WSHour>(context, WeatherStoreModel::kHourEntity, date, now());
            insertRecord<vbase::WSObs>(context, WeatherStoreModel::kObsEntity, date, now());
            insertRecord<vbase::WSRange>(context, WeatherStoreModel::kRangeEntity, date, now());
        }
    });
    // Forgets what storing the records announced, so that a notice found later can only come from
    // the clean-up.
    merges.clear();

    UpdateOutcome cleanup;
    service().cleanDBSynchronous(false, cleanup.completion());
    ASSERT_TRUE(waitFor([&] { return cleanup.count() > 0; }));
    EXPECT_TRUE(cleanup.success);
    EXPECT_FALSE(cleanup.error);
    EXPECT_FALSE(service().isParentReloading());
    // Lets work left on the main queue run first; otherwise a late notice could be missed and the
    // counts could be taken too early.
    pf::RunLoop::main().runUntilIdle();

    EXPECT_EQ(count(WeatherStoreModel::kDayEntity), 1u);
    EXPECT_EQ(count(WeatherStoreModel::kHourEntity), 3u);
    EXPECT_EQ(count(WeatherStoreModel::kObsEntity), 3u);
    EXPECT_EQ(count(WeatherStoreModel::kRangeEntity), 3u);
    EXPECT_TRUE(merges.notices().empty()) << "deletions are announced to nobody";
}

TEST_F(WeatherServiceQueryTest, WithoutASessionTheCleanUpRunsAtOnceAndASynchronousOneIsWaitedFor) {
    service().prepareForBackground();
    UpdateOutcome cleanup;
    service().cleanDBSynchronous(true, cleanup.completion());
    // There is no wait before this line: the completion must already have run, exactly once, when
    // the call returns.
    EXPECT_EQ(cleanup.count(), 1);
    EXPECT_TRUE(cleanup.success);
}

TEST_F(WeatherServiceQueryTest, ModuleDaysReachTheBlockAtOnceAndAgainAfterTheDownload) {
    // Holds the number of days passed at each call of the block. The block refers to it and runs
    // again after the query has returned, so it must outlive the download.
    std::vector<std::size_t> handed;
    const auto record = [&](const std::vector<std::shared_ptr<vbase::WSDay>>& days) { handed.push_back(days.size()); };
    service().weatherDataDaysForRange(window(), makeLocation(kBerlin), "premium", record);
    EXPECT_EQ(handed, (std::vector<std::size_t>{0}));
    ASSERT_TRUE(waitFor([&] { return handed.size() == 2; }));
    EXPECT_EQ(handed[1], 2u);
    // Everything the download sets off must be over before the delegate's record is cleared, or a
    // late call would be counted below.
    ASSERT_TRUE(settle());

    // Fresh days: handed once, and the delegate hears that no download is needed.
    delegate->clear();
    service().weatherDataDaysForRange(window(), makeLocation(kBerlin), "premium", record);
    // Two calls from the first query and one from this one. No fourth is expected, as no download
    // follows.
    EXPECT_EQ(handed.size(), 3u);
    EXPECT_EQ(service().weatherDataDaysForRange(window(), makeLocation(kBerlin), "premium").size(), 2u);
    // One call from the form with the block and one from the form that returns the days.
    EXPECT_EQ(delegate->count("downloadNotNeededForService:locationID:"), 2u);
    EXPECT_EQ(service().pendingDownloadsCount(), 0u);
}

}  // namespace
