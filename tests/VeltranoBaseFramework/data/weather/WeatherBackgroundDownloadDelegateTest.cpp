/*
 * Runs background weather downloads through the service against a fixture server and checks what
 * reaches the store, the merge notices and the log. A recording delegate notes how the session
 * ended and when its completion handler ran. The tests start a download, wait for one or both of
 * those signals, and then compare the results. A separate parameterized suite checks how a
 * location ID is read from a session identifier.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/records/WSDay.h"
#include "VeltranoBaseFramework/data/weather/WeatherBackgroundDownloadDelegate.h"
#include "VeltranoBaseFramework/data/weather/WeatherStoreModel.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/net/URLSession.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/Predicate.h"
#include "tests/VeltranoBaseFramework/data/weather/WeatherServiceFeedSupport.h"

namespace {

using vbase::WeatherBackgroundDownloadDelegate;
using vbase::WeatherStoreModel;
using weatherservicetest::kBerlin;
using weatherservicetest::makeLocation;

// Hears how each download ended beside importing it, and on which thread the handler ran.
class RecordingDownloadDelegate : public WeatherBackgroundDownloadDelegate {
public:
    RecordingDownloadDelegate() {
        setCompletionHandler([this] {
            // The thread flag is stored before the counter rises, so a test that has seen
            // handlerCalls above zero reads a flag that is already set.
            handlerOnMainThread = pf::RunLoop::isMainThread();
            ++handlerCalls;
        });
    }
    // Also called after a success, with an error that tests as false. All fields are written under
    // the lock, so once hasEnded() returns true the identifier, kind and error are complete.
    void didCompleteWithError(pf::URLSession& session, pf::URLSessionTask&, const pf::Error& e) override {
        std::lock_guard lock(mutex);
        identifier = session.configuration().identifier();
        kind = session.configuration().kind();
        error = e;
        ended = true;
    }

    std::mutex mutex;
    bool ended = false;
    std::string identifier;
    pf::URLSessionConfiguration::Kind kind = pf::URLSessionConfiguration::Kind::Default;
    pf::Error error;
    std::atomic<int> handlerCalls{0};
    std::atomic<bool> handlerOnMainThread{false};

    bool hasEnded() {
        std::lock_guard lock(mutex);
        return ended;
    }
};

class WeatherBackgroundDownloadTest : public weatherservicetest::WeatherServiceFeedTest {
protected:
    // Counts the stored days of one location in the service's own context. A count that yields no
    // value is reported as 0.
    std::size_t daysOf(std::int64_t uid) {
        pf::FetchRequest request(WeatherStoreModel::kDayEntity);
        request.setPredicate(pf::Predicate::key("uid") == pf::Value(static_cast<long long>(uid)));
        return service().moc()->count(request).value_or(0);
    }

    std::shared_ptr<RecordingDownloadDelegate> downloads = std::make_shared<RecordingDownloadDelegate>();
};

TEST_F(WeatherBackgroundDownloadTest, AFinishedDownloadIsImportedForItsKnownLocationIntoTheMainContext) {
    auto berlin = makeLocation(kBerlin);
    // A second location is listed first, so the import has to pick the right one by the number in
    // the session identifier and not by position.
    downloads->setKnownLocations({makeLocation(5), berlin});

    service().updateBackgroundWeatherFromServerForLocation(*berlin, "premium", downloads);
    // The handler call and the merge notice are separate events, so the test waits for both.
    // Draining the main run loop afterwards lets a surplus handler call arrive before the count is
    // compared with 1.
    ASSERT_TRUE(waitFor([&] { return downloads->handlerCalls > 0 && !merges.notices().empty(); }));
    pf::RunLoop::main().runUntilIdle();

    EXPECT_EQ(downloads->handlerCalls, 1);
    EXPECT_TRUE(downloads->handlerOnMainThread);
    EXPECT_TRUE(downloads->hasEnded());
    EXPECT_FALSE(downloads->error);
    EXPECT_EQ(downloads->identifier, "18228265-premium");
    EXPECT_EQ(downloads->kind, pf::URLSessionConfiguration::Kind::Background);
    ASSERT_EQ(server.requests().size(), 1u);
    // The request carries the same location ID and mode that make up the session identifier.
    EXPECT_EQ(server.requests()[0].query, "format=xml&lid=18228265&mode=premium");
    EXPECT_EQ(daysOf(kBerlin), 2u);
    EXPECT_EQ(merges.summary(), (std::vector<std::string>{"OVMeteoUpdatedTypeFull:18228265"}));
    // Nothing of a foreground download is recorded.
    EXPECT_EQ(service().pendingDownloadsCount(), 0u);
    EXPECT_EQ(delegate->count("downloadStartedForService:locationID:"), 0u);
}

TEST_F(WeatherBackgroundDownloadTest, ADownloadForNoKnownLocationStillCallsTheHandler) {
    // The download is for a different location than the one listed, so nothing can be imported,
    // yet the handler must still run once.
    downloads->setKnownLocations({makeLocation(5)});

    service().updateBackgroundWeatherFromServerForLocation(*makeLocation(kBerlin), "premium", downloads);
    ASSERT_TRUE(waitFor([&] { return downloads->handlerCalls > 0; }));
    pf::RunLoop::main().runUntilIdle();

    EXPECT_EQ(downloads->handlerCalls, 1);
    EXPECT_EQ(daysOf(kBerlin), 0u);
}

// A failing server may send a feed along with its error status: the foreground download refuses
// it, and so does the background one, with the foreground's log line.
TEST_F(WeatherBackgroundDownloadTest, AnErrorStatusIsNotImportedEvenWhenItsBodyReadsAsAFeed) {
    for (const int status : {500, 404}) {
        SCOPED_TRACE(status);
        const std::string feed = weatherservicetest::fixtureFeed("small.xml");
        // The body is a readable feed, which leaves the status as the only reason to refuse it.
        answerFeed(testsupport::FixtureServer::Answer{.status = status, .body = feed, .contentType = "text/xml"});
        // A fresh delegate for each status starts its counters at zero, and clearing the reporter
        // keeps the previous status's line out of the count below.
        auto failing = std::make_shared<RecordingDownloadDelegate>();
        auto berlin = makeLocation(kBerlin);
        failing->setKnownLocations({berlin});
        pf::CrashReporter::shared().clear();

        service().updateBackgroundWeatherFromServerForLocation(*berlin, "premium", failing);
        ASSERT_TRUE(waitFor([&] { return failing->handlerCalls > 0 && failing->hasEnded(); }));
        pf::RunLoop::main().runUntilIdle();

        EXPECT_EQ(failing->handlerCalls, 1);
        EXPECT_TRUE(failing->handlerOnMainThread);
        EXPECT_EQ(daysOf(kBerlin), 0u);
        EXPECT_TRUE(merges.notices().empty());
        const std::string expected = "weather download 18228265-premium answered status " + std::to_string(status) +
                                     " with " + std::to_string(feed.size()) + " bytes";
        const auto lines = pf::CrashReporter::shared().lines();
        // Only the end of the line is compared, so text in front of the message does not matter;
        // exactly one line must match.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.ends_with(expected); }),
                  1)
            << testing::PrintToString(lines);
    }
}

TEST_F(WeatherBackgroundDownloadTest, WithoutAServiceDelegateThereIsNoAddressAndTheDownloadFails) {
    service().setServiceDelegate({});

    service().updateBackgroundWeatherFromServerForLocation(*makeLocation(kBerlin), "observation", downloads);
    // Waits for the end of the session and not for the handler, which must not run here. The
    // identifier is still built from location and mode, although no request reaches the server.
    ASSERT_TRUE(waitFor([&] { return downloads->hasEnded(); }));

    EXPECT_TRUE(downloads->error);
    EXPECT_EQ(downloads->identifier, "18228265-observation");
    EXPECT_EQ(downloads->handlerCalls, 0);
    EXPECT_TRUE(server.requests().empty());
}

// An empty location means that the identifier must yield no ID.
struct IdentifierCase {
    const char* identifier;
    std::optional<std::int64_t> location;
};

class SessionIdentifierCases : public testing::TestWithParam<IdentifierCase> {};

// The part before the first hyphen must be a number other than zero. Without a hyphen the whole
// text is read, so "77" gives 77, while "0-premium", "-premium" and "berlin-premium" give nothing.
TEST_P(SessionIdentifierCases, NameTheirLocationBeforeTheFirstHyphen) {
    EXPECT_EQ(WeatherBackgroundDownloadDelegate::locationIDOfSession(GetParam().identifier), GetParam().location);
}

INSTANTIATE_TEST_SUITE_P(Identifiers, SessionIdentifierCases,
                         testing::Values(IdentifierCase{"1234-premium", 1234}, IdentifierCase{"77", 77},
                                         IdentifierCase{"0-premium", std::nullopt},
                                         IdentifierCase{"-premium", std::nullopt},
                                         IdentifierCase{"berlin-premium", std::nullopt}));

}  // namespace
