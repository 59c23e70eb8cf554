/*
 * Feeds fixture answers straight to the service's parse-and-import step, without a server, and
 * checks the three places where results show: the store, the completion and the merge notices. The
 * import runs as an operation on the download queue, while merges and notices arrive through the
 * main queue. Tests that pass a completion therefore look only after both queues have been worked
 * off. The inputs range from a forecast and an observation to a truncated answer, an import that
 * raises and a store that cannot be created.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/records/WSObs.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/store/FetchRequest.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherServiceTestSupport.h"

namespace {

using vbase::WeatherService;
using vbase::WeatherStoreModel;
using weatherservicetest::kBerlin;
using weatherservicetest::makeLocation;
using weatherservicetest::UpdateOutcome;
using weatherservicetest::WeatherServiceTest;

// A count that fails reads as 0, the same as an entity without records.
std::size_t countOf(pf::ManagedObjectContext& context, const char* entity) {
    return context.count(pf::FetchRequest(entity)).value_or(0);
}

class WeatherServiceImportTest : public WeatherServiceTest {
protected:
    // Imports on a worker, as the download queue does, and waits until the completion and
    // whatever it queued on the main queue have run.
    void import(const std::string& fixture, UpdateOutcome& outcome) {
        service().weatherDownloadQueue().addOperation(
            [this, data = weatherservicetest::feedData(fixture), completion = outcome.completion()] {
                service().parseAndImportWeatherData(data, makeLocation(kBerlin), completion);
            });
        // The completion may be counted while its operation is still finishing, so the download
        // queue is waited for next and the main loop runs last. In that order, anything the
        // operation posts late is already queued when the main loop runs until idle.
        ASSERT_TRUE(waitFor([&] { return outcome.count() > 0; }));
        service().weatherDownloadQueue().waitUntilAllOperationsAreFinished();
        pf::RunLoop::main().runUntilIdle();
    }
};

TEST_F(WeatherServiceImportTest, AForecastAnswerIsStoredMergedAndAnnouncedAsFullOnce) {
    UpdateOutcome outcome;
    import("small.xml", outcome);

    EXPECT_EQ(outcome.count(), 1);
    EXPECT_TRUE(outcome.success);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(merges.summary(), (std::vector<std::string>{"OVMeteoUpdatedTypeFull:18228265"}));
    EXPECT_EQ(countOf(*service().moc(), WeatherStoreModel::kDayEntity), 2u);
    EXPECT_EQ(countOf(*service().moc(), WeatherStoreModel::kObsEntity), 1u);
}

TEST_F(WeatherServiceImportTest, AnObservationAnswerUpdatesTheShownObservationAndIsAnnouncedAsObs) {
    UpdateOutcome first;
    import("small.xml", first);
    // The object is fetched before the second import and kept, to show that the merge refreshes it
    // in place: its value goes from -5.6 to 3.5 while the entity count stays 1.
    auto shown = service().moc()->fetch(pf::FetchRequest(WeatherStoreModel::kObsEntity)).value();
    ASSERT_EQ(shown.size(), 1u);
    auto obs = std::dynamic_pointer_cast<vbase::WSObs>(shown[0]);
    EXPECT_FLOAT_EQ(obs->tt()->floatValue(), -5.6f);
    merges.clear();

    UpdateOutcome second;
    import("observation.xml", second);

    EXPECT_TRUE(second.success);
    EXPECT_EQ(merges.summary(), (std::vector<std::string>{"OVMeteoUpdatedTypeObs:18228265"}));
    EXPECT_FLOAT_EQ(obs->tt()->floatValue(), 3.5f);
    EXPECT_EQ(countOf(*service().moc(), WeatherStoreModel::kObsEntity), 1u);
}

TEST_F(WeatherServiceImportTest, AMalformedAnswerReachesTheCompletionOnceAndStoresNothing) {
    UpdateOutcome outcome;
    import("truncated.xml", outcome);

    EXPECT_EQ(outcome.count(), 1);
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.error);
    // A parse failure keeps an error domain other than the service's own; it is not wrapped like
    // the exceptions in the next two tests.
    EXPECT_NE(outcome.error.domain(), WeatherService::kErrorDomain);
    EXPECT_TRUE(merges.notices().empty());
    EXPECT_EQ(countOf(*service().moc(), WeatherStoreModel::kObsEntity), 0u);
}

TEST_F(WeatherServiceImportTest, AnImportThatRaisesReportsTheServiceErrorOnceOnTheMainQueue) {
    UpdateOutcome outcome;
    import("hour-without-time.xml", outcome);

    EXPECT_EQ(outcome.count(), 1);
    EXPECT_FALSE(outcome.success);
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_EQ(outcome.error.domain(), "de.orvenna.WeatherService");
    EXPECT_EQ(outcome.error.code(), -9999);
    // A missing text becomes an empty string, which fails the check below. Searching backwards
    // from position 0 can match only at the start, so this tests for the prefix and leaves the
    // exception's own text open.
    const std::string desc = outcome.error.userInfo().at("desc").stringValue().value_or("");
    EXPECT_EQ(desc.rfind("Exception occurred parsing and importing weather data: ", 0), 0u) << desc;
    EXPECT_TRUE(merges.notices().empty());
}

TEST_F(WeatherServiceImportTest, AnImportWithoutAStoreReportsTheStoreExceptionAsTheServiceError) {
    // The temporary stream closes at the end of this statement, so a plain file occupies the
    // folder's path before the import needs the store.
    std::ofstream(storeFolder()) << "a file where the store folder should be";
    UpdateOutcome outcome;
    import("small.xml", outcome);

    EXPECT_EQ(outcome.count(), 1);
    EXPECT_TRUE(outcome.onMainThread);
    EXPECT_EQ(outcome.error.code(), -9999);
    EXPECT_EQ(outcome.error.userInfo().at("desc").stringValue(),
              "Exception occurred parsing and importing weather data: Could not create persistant store");
}

TEST_F(WeatherServiceImportTest, ImportsWithoutACompletionStillAnnounce) {
    // With no completion there is nothing for import() to count, so the operation is queued by
    // hand and the notice itself is the sign that the import has finished.
    service().weatherDownloadQueue().addOperation(
        [this] { service().parseAndImportWeatherData(weatherservicetest::feedData("small.xml"), makeLocation(kBerlin), nullptr); });
    ASSERT_TRUE(waitFor([&] { return !merges.notices().empty(); }));
    EXPECT_EQ(merges.summary(), (std::vector<std::string>{"OVMeteoUpdatedTypeFull:18228265"}));
}

}  // namespace
