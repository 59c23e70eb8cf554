/*
 * Tests the warning service end to end with a local server, a clock moved by hand and a delegate
 * whose answers can be changed. A request is answered from a stored body younger than 600 seconds
 * or, while a download for the same location runs, at once without its result; otherwise a
 * download goes onto the warning queue. The request forms report differently: by completion with
 * an error, by observer on the main queue, or by a blocking return value. Creation of the text
 * proxy, the time helpers and the configuration filter are covered too. Tests wait for pending
 * completions, since these write into local variables.
 */
#include "VeltranoBaseFramework/data/warnings/OVAlertService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <thread>
#include <tuple>

#include "VeltranoBaseFramework/data/warnings/OVAlertParser.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/URLError.h"
#include "platform/net/URLSession.h"
#include "tests/support/ConcurrencyProbe.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestDates.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestServiceDelegate.h"

namespace {

using testsupport::FixtureServer;
using testsupport::TestEnvironment;
using testsupport::utc;
using vbase::LocationResult;
using vbase::Number;
using vbase::OVAlertDescriptor;
using vbase::OVAlertService;

constexpr const char* kFeedPath = "/service/AlertFeed.php";

std::string fixtureText(const std::string& name) {
    std::ifstream in(TestEnvironment::fixture("alerts/" + name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reduces a list to its type numbers in list order. Each element must be a descriptor with its
// type set, since neither is checked.
std::vector<int> typesOf(const pf::Array& alerts) {
    std::vector<int> types;
    for (const pf::Value& element : alerts) types.push_back(element.objectAs<OVAlertDescriptor>()->type()->intValue());
    return types;
}

// Collects what a completion delivers and on which thread. The completion holds a plain pointer to
// this object, so a test must not leave its scope before the answer has come.
struct Outcome {
    std::mutex mutex;
    bool done = false;
    std::optional<pf::Array> alerts;
    pf::Error error;
    std::thread::id thread;
    bool onDeliveryQueue = false;

    OVAlertService::Completion completion() {
        return [this](std::optional<pf::Array> list, pf::Error e) {
            const std::lock_guard lock(mutex);
            alerts = std::move(list);
            error = std::move(e);
            thread = std::this_thread::get_id();
            // Noted inside the callback, because the question of the current queue has to be asked
            // on the thread that delivers.
            onDeliveryQueue = pf::URLSession::shared().delegateQueue().isCurrent();
            done = true;
        };
    }
    // Takes the same lock as the completion, so once this returns true the other fields are fully
    // written and the test can read them without locking.
    bool isDone() {
        const std::lock_guard lock(mutex);
        return done;
    }
};

class RecordingObserver : public vbase::AlertObserver {
public:
    // May run on another thread than the test's, hence the lock. The result is set last and
    // doubles as the sign that the message arrived.
    void alertsUpdated(const pf::Dictionary& alerts) override {
        const std::lock_guard lock(mutex);
        onMainThread = pf::RunLoop::isMainThread();
        result = alerts;
    }
    std::mutex mutex;
    bool onMainThread = false;
    std::optional<pf::Dictionary> result;
};

class OVAlertServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.answer(kFeedPath, FixtureServer::Answer{.body = fixtureText("alert-feed.xml")});
        // The service's text proxy loads its warn types from the same server, so this path needs
        // an answer as well.
        server.answer("/service/AlertInfoFeed.php", FixtureServer::Answer{.body = fixtureText("warn-types.xml")});
        service->setServiceDelegate(delegate);
    }

    // Asks with a completion and waits for it when it does not come at once.
    void request(Outcome& outcome) {
        service->getAlertsForLocation(berlin, outcome.completion());
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return outcome.isDone(); }, 15.0));
    }

    // Counts the warning feed alone; the text proxy's requests also reach this server and would
    // spoil the expected numbers.
    std::size_t feedRequests() const {
        std::size_t count = 0;
        for (const auto& r : server.requests()) count += r.path == kFeedPath;
        return count;
    }

    void writeConfig(const pf::Array& entries) {
        pf::FileManager::defaultManager().documentsDirectory();
        ASSERT_TRUE(pf::PropertyList::writeFile(*delegate->answers().configURL, entries, pf::PropertyList::Format::XML));
    }

    // The declaration order counts: the delegate takes its address from the running server, and on
    // teardown the service goes before the delegate, the server and the environment.
    TestEnvironment env;
    FixtureServer server;
    std::shared_ptr<testsupport::TestServiceDelegate> delegate =
        std::make_shared<testsupport::TestServiceDelegate>(server.baseURL());
    std::shared_ptr<OVAlertService> service = std::make_shared<OVAlertService>();
    std::shared_ptr<LocationResult> berlin = LocationResult::defaultSearchResult();
};

TEST_F(OVAlertServiceTest, DownloadsTheFeedOfTheLocationAndAnswersOnTheSessionQueue) {
    Outcome outcome;
    request(outcome);
    EXPECT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.alerts);
    EXPECT_EQ(typesOf(*outcome.alerts), (std::vector<int>{2, 3, 0}));
    EXPECT_TRUE(outcome.onDeliveryQueue);
    EXPECT_NE(outcome.thread, std::this_thread::get_id());

    const auto requests = server.requests();
    // The feed is searched for by path, because the request for the warn types may have arrived
    // before it.
    const auto feed = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.path == kFeedPath; });
    ASSERT_NE(feed, requests.end());
    EXPECT_EQ(feed->query, "lid=18228265");
    // Checked without waiting, so the location's mark must be gone before the completion reports
    // that it is done.
    EXPECT_TRUE(service->locationDownloadsInProcess().empty());
    // The host questions are asked on the warning queue, not by the caller.
    for (const auto& message : delegate->messages()) {
        // The proxy asks the delegate for its server too; the filter leaves just the service's own
        // questions.
        if (message.name == "serverForService:" && message.service == service.get()) {
            EXPECT_NE(message.thread, std::this_thread::get_id());
        }
    }
}

TEST_F(OVAlertServiceTest, AnswerIsKeptForSixHundredSecondsOfTheClock) {
    Outcome first;
    request(first);
    // At 599 seconds the answer is still fresh. The one second added below makes the age exactly
    // 600, which already counts as expired.
    env.clock().advance(599);
    Outcome cached;
    service->getAlertsForLocation(berlin, cached.completion());
    ASSERT_TRUE(cached.isDone()) << "a fresh answer comes at once";
    EXPECT_EQ(cached.thread, std::this_thread::get_id());
    EXPECT_EQ(typesOf(*cached.alerts), (std::vector<int>{2, 3, 0}));
    EXPECT_EQ(feedRequests(), 1u);

    env.clock().advance(1);
    Outcome renewed;
    request(renewed);
    EXPECT_TRUE(renewed.onDeliveryQueue);
    EXPECT_EQ(feedRequests(), 2u);
}

TEST_F(OVAlertServiceTest, RequestWhileADownloadRunsAnswersAtOnceWithoutTheList) {
    testsupport::Gate gate;
    // The answer is held back until the gate opens, which keeps the first download running for as
    // long as the test needs it.
    server.answerOnceOpen(kFeedPath, FixtureServer::Answer{.body = fixtureText("alert-feed.xml")}, gate);
    Outcome first;
    service->getAlertsForLocation(berlin, first.completion());
    // The location is marked before the call returns, so a second request right after it already
    // finds the download pending.
    EXPECT_EQ(service->locationDownloadsInProcess(), (std::set<std::int64_t>{18228265}));
    Outcome second;
    service->getAlertsForLocation(berlin, second.completion());
    ASSERT_TRUE(second.isDone());
    // An empty list without an error means that the result is not here yet; the caller cannot tell
    // it from a place without warnings.
    EXPECT_EQ(second.alerts, pf::Array{});
    EXPECT_FALSE(second.error);

    // Without a configuration file to name, the unread list stays none.
    auto answers = delegate->answers();
    answers.configURL = std::nullopt;
    delegate->setAnswers(answers);
    Outcome third;
    service->getAlertsForLocation(berlin, third.completion());
    ASSERT_TRUE(third.isDone());
    EXPECT_FALSE(third.alerts);
    EXPECT_FALSE(third.error);

    gate.open();
    // The first outcome must be complete before the scope ends, and the request count then shows
    // that the two later calls added no download.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return first.isDone(); }, 15.0));
    EXPECT_EQ(first.alerts->size(), 3u);
    EXPECT_EQ(feedRequests(), 1u);
}

TEST_F(OVAlertServiceTest, FailedDownloadsReportAnErrorAndKeepNothing) {
    struct Case {
        const char* what;
        FixtureServer::Answer answer;
        std::string domain;
        std::int64_t code;
    };
    // A code of 0 means that the code is not compared, as with the broken connection, where just
    // the error domain is fixed. The 404 case has a well-formed body, so the status alone makes it
    // fail.
    const Case cases[] = {
        {"error page", {.status = 500, .body = "<html><body>Internal error</body></html>", .contentType = "text/html"},
         OVAlertService::kErrorDomain, 500},
        {"missing", {.status = 404, .body = "<alerts/>"}, OVAlertService::kErrorDomain, 404},
        {"cut off", {.body = "<alerts>", .announcedLength = 1000}, pf::URLError::kDomain, 0},
    };
    for (const Case& c : cases) {
        server.answer(kFeedPath, c.answer);
        // The second attempt shows that the failure was not stored: it must reach the server again
        // and is answered on the session queue. Three cases with two attempts each give the 6
        // requests below.
        for (int attempt = 0; attempt < 2; ++attempt) {
            Outcome outcome;
            request(outcome);
            EXPECT_FALSE(outcome.alerts) << c.what;
            EXPECT_EQ(outcome.error.domain(), c.domain) << c.what;
            if (c.code != 0) {
                EXPECT_EQ(outcome.error.code(), c.code) << c.what;
            }
            EXPECT_TRUE(outcome.onDeliveryQueue) << c.what;
        }
    }
    // Nothing was stored, so every request went to the server.
    EXPECT_EQ(feedRequests(), 6u);
}

TEST_F(OVAlertServiceTest, UnreadableBodyIsAnErrorAfterTheDownloadAndFromTheCache) {
    // The download itself succeeds, so the body is stored although it cannot be parsed. The next
    // request therefore gets the same error at once and the server is asked a single time.
    server.answer(kFeedPath, FixtureServer::Answer{.body = fixtureText("alert-feed-zulu.xml")});
    Outcome downloaded;
    request(downloaded);
    EXPECT_FALSE(downloaded.alerts);
    EXPECT_EQ(downloaded.error, pf::Error(OVAlertService::kErrorDomain, OVAlertService::kUnreadableFeedError));
    Outcome cached;
    service->getAlertsForLocation(berlin, cached.completion());
    ASSERT_TRUE(cached.isDone());
    EXPECT_EQ(cached.error, downloaded.error);
    EXPECT_EQ(feedRequests(), 1u);
    // The blocking form has no way to return an error, so it gives no value, in contrast to an
    // empty list.
    EXPECT_EQ(service->getAlertsForLocation(berlin), std::nullopt);
}

TEST_F(OVAlertServiceTest, MalformedBodyGivesTheWarningsBeforeTheFault) {
    // A body with a fault after its first complete warning is not treated as a failure: the
    // completion gets the short list and no error.
    server.answer(kFeedPath, FixtureServer::Answer{.body = fixtureText("alert-feed-truncated.xml")});
    Outcome outcome;
    request(outcome);
    EXPECT_FALSE(outcome.error);
    ASSERT_TRUE(outcome.alerts);
    EXPECT_EQ(typesOf(*outcome.alerts), (std::vector<int>{2}));
}

TEST_F(OVAlertServiceTest, LocationWithoutIdentifierIsRefusedAtOnce) {
    berlin->setUid(std::nullopt);
    // A missing location and a location without identifier must behave alike in the three request
    // forms.
    for (const auto& location : {berlin, std::shared_ptr<LocationResult>()}) {
        Outcome outcome;
        service->getAlertsForLocation(location, outcome.completion());
        ASSERT_TRUE(outcome.isDone());
        EXPECT_EQ(outcome.alerts, pf::Array{});
        EXPECT_EQ(outcome.error, pf::Error("OVInvalidArgument", -9999));
        EXPECT_TRUE(outcome.error.userInfo().empty());
        // The argument is written out as an empty weak pointer to select the observer overload;
        // without an observer the refusal still shows in the return value.
        EXPECT_EQ(service->getAlertsForLocation(location, std::weak_ptr<vbase::AlertObserver>()), pf::Array{});
        EXPECT_EQ(service->getAlertsForLocation(location), pf::Array{});
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(OVAlertServiceTest, ConfigurationFileDropsTheWarningsSwitchedOff) {
    // Type 2 with severity 1 has one entry off and one on, and being switched on once is enough to
    // keep it. Type 3 with severity 0 has just the entry that is off, so it is dropped.
    writeConfig({pf::Dictionary{{"type", 2}, {"severity", 1}, {"active", 0}, {"title", "Wind gusts"}},
                 pf::Dictionary{{"type", 2}, {"severity", 1}, {"active", true}},
                 pf::Dictionary{{"type", 3}, {"severity", 0}, {"active", 0}}});
    Outcome outcome;
    request(outcome);
    // Type 0 has no entry: it is kept.
    EXPECT_EQ(typesOf(*outcome.alerts), (std::vector<int>{2, 0}));

    // A file that is no property list filters nothing.
    std::ofstream(*delegate->answers().configURL) << "not a plist";
    // The clock has not moved, so the list comes from the stored body. The configuration is
    // applied when an answer is handed out, which lets a changed file take effect without a new
    // download.
    EXPECT_EQ(typesOf(*service->getAlertsForLocation(berlin)), (std::vector<int>{2, 3, 0}));
}

TEST_F(OVAlertServiceTest, ObserverHearsTheUnfilteredResultOnTheMainQueue) {
    writeConfig({});
    const auto observer = std::make_shared<RecordingObserver>();
    // The immediate return value is empty because the download has only been queued; the real list
    // arrives later through the observer.
    EXPECT_EQ(service->getAlertsForLocation(berlin, observer), pf::Array{});
    ASSERT_TRUE(pf::RunLoop::main().runUntil(
        [&] {
            const std::lock_guard lock(observer->mutex);
            return observer->result.has_value();
        },
        15.0));
    EXPECT_TRUE(observer->onMainThread);
    const pf::Value result(*observer->result);
    EXPECT_EQ(typesOf(*result[vbase::OVAlertListKey].array()), (std::vector<int>{2, 3, 0}));
    // Pointers are compared: the result carries the very location object that was passed in, which
    // lets an observer match an answer to its request.
    EXPECT_EQ(result["location"].objectAs<LocationResult>(), berlin);
    // The mark is removed after the message is posted. Without this wait the next call could still
    // find the download pending and answer with an empty list.
    EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return service->locationDownloadsInProcess().empty(); }, 5.0));
    // The stored answer is handed out filtered: an empty configuration turns nothing off.
    EXPECT_EQ(typesOf(service->getAlertsForLocation(berlin, observer)), (std::vector<int>{2, 3, 0}));
    EXPECT_EQ(feedRequests(), 1u);
}

TEST_F(OVAlertServiceTest, SynchronousFormWaitsForTheDownloadAndRespectsARunningOne) {
    // No run loop is needed here, since the call itself blocks until the body has arrived and been
    // parsed.
    EXPECT_EQ(typesOf(*service->getAlertsForLocation(berlin)), (std::vector<int>{2, 3, 0}));
    EXPECT_TRUE(service->locationDownloadsInProcess().empty());
    env.clock().advance(600);
    testsupport::Gate gate;
    server.answerOnceOpen(kFeedPath, FixtureServer::Answer{.body = fixtureText("alert-feed.xml")}, gate);
    Outcome running;
    service->getAlertsForLocation(berlin, running.completion());
    // A download already running for the location is not waited for; the blocking form returns no
    // value. Waiting would hang the test, as the gate opens only after this line.
    EXPECT_EQ(service->getAlertsForLocation(berlin), std::nullopt);
    gate.open();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return running.isDone(); }, 15.0));
    EXPECT_EQ(feedRequests(), 2u);
    server.answer(kFeedPath, FixtureServer::Answer{.status = 503});
    // The stored answer has expired by now, so the call must go to the server and meets the 503.
    // The old list is not used as a substitute.
    env.clock().advance(600);
    EXPECT_EQ(service->getAlertsForLocation(berlin), std::nullopt);
}

TEST_F(OVAlertServiceTest, EnteringTheBackgroundOrAMemoryWarningDropsTheStoredAnswers) {
    for (const char* notice : {pf::ApplicationDidEnterBackgroundNotification,
                               pf::ApplicationDidReceiveMemoryWarningNotification}) {
        // The count is taken anew in each round, since the first round's requests remain in the
        // server's record.
        const std::size_t before = feedRequests();
        Outcome stored;
        request(stored);
        pf::NotificationCenter::defaultCenter().post(notice);
        Outcome again;
        request(again);
        EXPECT_TRUE(again.onDeliveryQueue) << notice;
        EXPECT_EQ(feedRequests(), before + 2) << notice;
        // Leaves nothing stored for the next round. Otherwise its first request would be served
        // from memory and the expected increase of 2 would not be reached.
        service->clearCache();
    }
}

TEST_F(OVAlertServiceTest, TextProxyIsMadeOnceWithTheDelegatesLanguageAndLocale) {
    auto answers = delegate->answers();
    answers.language = "de";
    answers.locale = pf::Locale("de_DE");
    delegate->setAnswers(answers);
    // The proxy is created on this first call, so the delegate's language and locale must be set
    // before it. Later calls return the same object and do not ask for the language again.
    const auto proxy = service->infoProxy();
    EXPECT_EQ(proxy->language(), "de");
    EXPECT_EQ(proxy->localeIdentifier(), "de_DE");
    EXPECT_EQ(proxy->serviceDelegate(), delegate);
    EXPECT_EQ(service->infoProxy(), proxy);
    EXPECT_EQ(delegate->count("languageForService:"), 1u);
    // Lets the proxy's own download finish before the fixture takes down the server and the
    // environment.
    EXPECT_TRUE(pf::RunLoop::main().runUntil([&] { return !proxy->downloadInProgress(); }, 15.0));

    // Without a service delegate the language falls back to en and the locale to en_US.
    const auto bare = std::make_shared<OVAlertService>();
    EXPECT_EQ(bare->infoProxy()->language(), "en");
    EXPECT_EQ(bare->infoProxy()->localeIdentifier(), "en_US");
    // Comparing addresses shows that both calls give one shared object, not equal copies.
    EXPECT_EQ(&OVAlertService::sharedManager(), &OVAlertService::sharedManager());
}

TEST_F(OVAlertServiceTest, AnswerThatIsNoFeedIsAnError) {
    struct Case {
        const char* what;
        std::string body;
    };
    const Case cases[] = {
        {"plain text", "Service unavailable"},
        {"empty body", ""},
        {"broken off before its first warning", R"(<?xml version="1.0"?><alerts lid="18228265">)"},
    };
    for (const Case& c : cases) {
        // An unreadable body is stored like a good one. Without clearing it, the second case would
        // get the first one's answer at once and its own body would not be requested.
        service->clearCache();
        server.answer(kFeedPath, FixtureServer::Answer{.body = c.body});
        Outcome downloaded;
        request(downloaded);
        EXPECT_FALSE(downloaded.alerts) << c.what;
        EXPECT_EQ(downloaded.error, pf::Error(OVAlertService::kErrorDomain, OVAlertService::kUnreadableFeedError))
            << c.what;
        EXPECT_TRUE(downloaded.onDeliveryQueue) << c.what;
        // Served from the stored body, which is just as unreadable on the second try.
        EXPECT_EQ(service->getAlertsForLocation(berlin), std::nullopt) << c.what;
    }
}

TEST_F(OVAlertServiceTest, ObserverHearsNothingAfterAFailedDownload) {
    server.answer(kFeedPath, FixtureServer::Answer{.status = 500, .body = "<html><body>Internal error</body></html>"});
    const auto observer = std::make_shared<RecordingObserver>();
    // The observer form has no error channel: it returns an empty list now, and the failure later
    // shows merely as silence.
    EXPECT_EQ(service->getAlertsForLocation(berlin, observer), pf::Array{});
    // The message would be posted before the mark is removed: once the mark is gone and the main
    // queue is idle, nothing can follow.
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return service->locationDownloadsInProcess().empty(); }, 15.0));
    // Runs whatever is already waiting on the main queue, so that a message posted in spite of the
    // failure would be caught by the next check.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(observer->result);
    EXPECT_EQ(feedRequests(), 1u);
}

TEST_F(OVAlertServiceTest, ObserverFormDuringARunningDownloadAnswersEmptyAndAsksNothing) {
    testsupport::Gate gate;
    server.answerOnceOpen(kFeedPath, FixtureServer::Answer{.body = fixtureText("alert-feed.xml")}, gate);
    Outcome running;
    service->getAlertsForLocation(berlin, running.completion());
    const auto observer = std::make_shared<RecordingObserver>();
    // The observer is not attached to the download already running. It gets the empty return value
    // and no later message, so such a caller has to ask again.
    EXPECT_EQ(service->getAlertsForLocation(berlin, observer), pf::Array{});
    gate.open();
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return running.isDone(); }, 15.0));
    // The completion comes on the session queue, whereas an observer's message would come on the
    // main queue; emptying that queue makes the check for silence meaningful.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(running.alerts->size(), 3u);
    EXPECT_FALSE(observer->result);
    EXPECT_EQ(feedRequests(), 1u);
}

TEST_F(OVAlertServiceTest, QueueAndPendingSetCanBeReplaced) {
    // A queue that holds its operations: the download waits until it may run.
    const auto held = pf::OperationQueue::create("held");
    held->setMaxConcurrentOperationCount(0);
    service->setAlertQueue(held);
    // A null queue is ignored and the previous one stays in use, as the next line verifies.
    service->setAlertQueue(nullptr);
    EXPECT_EQ(service->alertQueue(), held);
    Outcome outcome;
    service->getAlertsForLocation(berlin, outcome.completion());
    // The request has been queued but not run, which is why the server has seen nothing yet.
    EXPECT_EQ(held->operationCount(), 1u);
    EXPECT_EQ(feedRequests(), 0u);
    // Raising the limit from 0 to 1 lets the held operation start.
    held->setMaxConcurrentOperationCount(1);
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return outcome.isDone(); }, 15.0));
    EXPECT_EQ(outcome.alerts->size(), 3u);

    // A location marked as pending is answered at once, without a download.
    env.clock().advance(600);
    // With the stored answer expired, a request would normally start a download; the mark set by
    // hand is enough to prevent it. The count therefore remains at the 1 request from before.
    service->setLocationDownloadsInProcess({18228265});
    Outcome marked;
    service->getAlertsForLocation(berlin, marked.completion());
    ASSERT_TRUE(marked.isDone());
    EXPECT_EQ(marked.alerts, pf::Array{});
    EXPECT_EQ(feedRequests(), 1u);
    // A mark set this way belongs to no download that could remove it, so the location stays
    // blocked until the set is emptied here.
    service->setLocationDownloadsInProcess({});
    Outcome unmarked;
    request(unmarked);
    EXPECT_TRUE(unmarked.onDeliveryQueue);
    EXPECT_EQ(feedRequests(), 2u);
}

TEST_F(OVAlertServiceTest, MissingServerIsAnsweredOnTheWarningQueue) {
    delegate->setServerFor<OVAlertService>(std::nullopt);
    Outcome outcome;
    bool onWarningQueue = false;
    // The wrapper notes the queue before it passes the answer on. In this order the flag is
    // written before the outcome turns done, so the main thread can read it after the wait.
    service->getAlertsForLocation(berlin, [&, inner = outcome.completion()](std::optional<pf::Array> list, pf::Error e) {
        onWarningQueue = service->alertQueue()->isCurrent();
        inner(std::move(list), std::move(e));
    });
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return outcome.isDone(); }, 15.0));
    EXPECT_TRUE(onWarningQueue);
    EXPECT_FALSE(outcome.alerts);
    EXPECT_TRUE(outcome.error);
    // The mark must also be removed when no download took place, or the location would remain
    // blocked for later requests.
    EXPECT_TRUE(service->locationDownloadsInProcess().empty());
}

// Lets two language questions meet inside the delegate, and asks the service for its proxy from
// within the proxy's own host question.
class CallingBackDelegate : public testsupport::TestServiceDelegate {
public:
    using TestServiceDelegate::TestServiceDelegate;

    // Holds each caller until two have arrived. If the service asked under a lock, the second
    // thread could not get here; the five-second limit then lets the test fail instead of hang.
    std::optional<std::string> languageForService(const pf::Object& asking) override {
        probe.enter();
        {
            std::unique_lock lock(mutex);
            ++arrived;
            met.notify_all();
            // The wait releases the mutex, which lets the second caller in to raise the count and
            // wake the first.
            met.wait_for(lock, std::chrono::seconds(5), [&] { return arrived >= 2; });
        }
        probe.leave();
        return TestServiceDelegate::languageForService(asking);
    }

    std::optional<std::string> serverForService(const pf::Object& asking) override {
        // The service asks for a server through the same method; just the questions that come from
        // a proxy lead to the call back.
        if (dynamic_cast<const vbase::OVAlertInfoProxy*>(&asking)) {
            if (auto target = service.lock()) {
                const std::lock_guard lock(mutex);
                // The service must already know its proxy when the proxy asks for its host. A
                // service that still held its lock here would block on this call.
                proxySeenByDelegate = target->infoProxy();
            }
        }
        return TestServiceDelegate::serverForService(asking);
    }

    // Records how many callers were between enter() and leave() at the same time.
    testsupport::ConcurrencyProbe probe;
    std::mutex mutex;
    std::condition_variable met;
    int arrived = 0;
    // Weak, so that the delegate does not keep the service alive in turn.
    std::weak_ptr<OVAlertService> service;
    std::shared_ptr<vbase::OVAlertInfoProxy> proxySeenByDelegate;
};

TEST_F(OVAlertServiceTest, TwoThreadsAskingAtOnceGetOneProxyAndADelegateMayCallBack) {
    const auto calling = std::make_shared<CallingBackDelegate>(server.baseURL());
    calling->service = service;
    // Replaces the delegate from SetUp before any proxy exists, so the proxy is made with this
    // one.
    service->setServiceDelegate(calling);
    std::shared_ptr<vbase::OVAlertInfoProxy> first;
    std::shared_ptr<vbase::OVAlertInfoProxy> second;
    // Each thread writes a variable of its own, and these are read after both joins, so no lock is
    // needed.
    std::thread one([&] { first = service->infoProxy(); });
    std::thread two([&] { second = service->infoProxy(); });
    one.join();
    two.join();
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(calling->probe.peak.load(), 2) << "both questions were asked at the same moment";
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !first->downloadInProgress(); }, 15.0));
    std::size_t warnTypeRequests = 0;
    for (const auto& r : server.requests()) warnTypeRequests += r.path == "/service/AlertInfoFeed.php";
    // Both threads asked for the language, but just one proxy may be put to work: a discarded
    // second one would show up here as another download.
    EXPECT_EQ(warnTypeRequests, 1u);
    EXPECT_EQ(calling->proxySeenByDelegate, first);
    EXPECT_EQ(first->serviceDelegate(), calling);
}

// Range and time helpers

std::shared_ptr<OVAlertDescriptor> span(double start, double end, int type = 1, int severity = 1) {
    auto alert = std::make_shared<OVAlertDescriptor>();
    alert->setType(Number(type));
    alert->setSeverity(Number(severity));
    // The numbers are seconds since 1970, so the small values in the tests can be compared
    // directly.
    alert->setStartDTG(pf::Date(start));
    alert->setEndDTG(pf::Date(end));
    return alert;
}

TEST(OVAlertServiceRangesTest, RangeSelectionIsStrictAndTimeSelectionInclusive) {
    // For the range 10 to 20, the spans 0-10 and 20-30 merely touch it and are left out, while
    // 10-20 and 5-25 remain. For the moment 10, a span that ends or starts exactly there counts,
    // which adds 0-10.
    const pf::Array alerts{span(0, 10), span(10, 20), span(20, 30), span(5, 25)};
    // Identifies the warnings by their end times, which differ for the four spans.
    const auto ends = [](const pf::Array& list) {
        std::vector<double> values;
        for (const pf::Value& v : list) values.push_back(v.objectAs<OVAlertDescriptor>()->endDTG()->timeIntervalSince1970());
        return values;
    };
    EXPECT_EQ(ends(OVAlertService::alertsForRange(vbase::OVTimeRange(pf::Date(10), pf::Date(20)), alerts)),
              (std::vector<double>{20, 25}));
    EXPECT_EQ(ends(OVAlertService::alertsForTime(pf::Date(10), alerts)), (std::vector<double>{10, 20, 25}));
    // The moment 30 is the end of the last span and still belongs to it; 31 lies outside the four
    // spans.
    EXPECT_TRUE(OVAlertService::checkForAlertInTime(pf::Date(30), alerts));
    EXPECT_FALSE(OVAlertService::checkForAlertInTime(pf::Date(31), alerts));
}

TEST(OVAlertServiceRangesTest, TouchingARange) {
    struct Case {
        double start, end;
        std::optional<double> rangeEnd;
        bool touches;
    };
    const Case cases[] = {
        // Unlike the range selection, an end at the range's start touches it.
        {10, 15, 20, true},  {5, 10, 20, true}, {5, 12, 20, true},  {19, 30, 20, true},
        {20, 30, 20, false}, {5, 25, 20, true}, {5, 20, 20, false}, {12, 15, std::nullopt, false},
    };
    for (const Case& c : cases) {
        // Built by setters, because the range may lack its end. Such a range has a start at 10
        // alone, and the span 12-15 does not touch it.
        vbase::OVTimeRange range;
        range.setStartDtg(pf::Date(10));
        if (c.rangeEnd) range.setEndDtg(pf::Date(*c.rangeEnd));
        EXPECT_EQ(OVAlertService::checkForAlertInTimeRange(range, pf::Array{span(c.start, c.end)}), c.touches)
            << c.start << "-" << c.end;
    }
    // A null value stands for no warnings and gives false, whereas a value of another kind that is
    // not an array raises an exception.
    EXPECT_FALSE(OVAlertService::checkForAlertInTimeRange(vbase::OVTimeRange(pf::Date(0), pf::Date(1)), pf::Value()));
}

TEST(OVAlertServiceRangesTest, WrongArgumentsRaiseInvalidObject) {
    const vbase::OVTimeRange range(pf::Date(0), pf::Date(10));
    // Returns the reason of the exception and checks its name on the way. If nothing is raised the
    // result is empty, so the comparison with an expected reason fails.
    const auto reasonOf = [](const std::function<void()>& call) -> std::string {
        try {
            call();
        } catch (const pf::Exception& e) {
            EXPECT_EQ(e.name(), "Invalid Object");
            return e.reason();
        }
        return "";
    };
    const pf::Array mixed{span(0, 5), pf::Value("not a warning")};
    EXPECT_EQ(reasonOf([&] { OVAlertService::checkForAlertInTimeRange(vbase::OVTimeRange(), pf::Array{}); }),
              "Timerange must consist of 1 or 2 NSDate Objects");
    EXPECT_EQ(reasonOf([&] { OVAlertService::checkForAlertInTimeRange(range, pf::Value(3)); }),
              "alerts must be an array or nil");
    // All checks run before any test, so an early match does not hide a wrong element.
    EXPECT_EQ(reasonOf([&] { OVAlertService::checkForAlertInTimeRange(range, mixed); }),
              "alerts must contain of AlertDescriptor Objects");
    // The time check raises only when its scan reaches the element.
    EXPECT_TRUE(OVAlertService::checkForAlertInTime(pf::Date(1), mixed));
    // The moment 7 lies outside the first span of 0 to 5, so the scan moves on to the string and
    // raises.
    EXPECT_EQ(reasonOf([&] { OVAlertService::checkForAlertInTime(pf::Date(7), mixed); }),
              "alerts must contain of AlertDescriptor Objects");
}

TEST(OVAlertServiceRangesTest, ContainmentAndFilter) {
    // Despite its name this tests containment: the second span must lie within the first. Equal
    // bounds count as inside, and a partial overlap such as 0-10 with 5-15 does not.
    EXPECT_TRUE(OVAlertService::overlapsRange(*span(0, 10), *span(0, 10)));
    EXPECT_TRUE(OVAlertService::overlapsRange(*span(0, 10), *span(2, 8)));
    EXPECT_FALSE(OVAlertService::overlapsRange(*span(0, 10), *span(5, 15)));

    const pf::Array alerts{span(0, 1, 3, 2), span(0, 1, 4, 2)};
    const pf::Dictionary off{{"type", 3}, {"severity", 2}, {"active", 0}};
    const pf::Dictionary on{{"type", 3}, {"severity", 2}, {"active", 1}};
    struct Case {
        const char* what;
        std::optional<pf::Array> config;
        std::vector<int> kept;
    };
    // An entry acts on the warnings whose type and severity both match. The pair 3 and 2 is
    // dropped when its entry is off, but one matching entry that is on outweighs it.
    const Case cases[] = {
        {"no configuration", std::nullopt, {3, 4}},
        {"switched off; a pair without entry stays", pf::Array{off}, {4}},
        {"one entry off, another on", pf::Array{off, on}, {3, 4}},
        {"entries that are no dictionaries", pf::Array{pf::Value(1), off}, {4}},
        {"an empty list", pf::Array{}, {3, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(typesOf(OVAlertService::filterAlertList(alerts, c.config)), c.kept) << c.what;

    // Only a list of complete entries counts as a configuration.
    EXPECT_TRUE(OVAlertService::usableConfig(pf::Array{off, pf::Dictionary{{"type", 1}, {"severity", 1}, {"active", true}}}));
    // The roots fail in turn for not being a list, for an element that is no dictionary, for a
    // missing severity, for an active flag given as text, and for numbers that are fractional, not
    // a number, or too large for an integer.
    for (const pf::Value& root : {pf::Value(off), pf::Value(pf::Array{pf::Value(1)}),
                                  pf::Value(pf::Array{pf::Dictionary{{"type", 3}, {"active", 0}}}),
                                  pf::Value(pf::Array{pf::Dictionary{{"type", 3}, {"severity", 2}, {"active", "0"}}}),
                                  pf::Value(pf::Array{pf::Dictionary{{"type", 1.5}, {"severity", 2}, {"active", 0}}}),
                                  pf::Value(pf::Array{pf::Dictionary{{"type", 3}, {"severity", std::nan("")}, {"active", 0}}}),
                                  pf::Value(pf::Array{pf::Dictionary{{"type", 1e300}, {"severity", 2}, {"active", 0}}})}) {
        EXPECT_FALSE(OVAlertService::usableConfig(root));
    }
}

TEST(OVAlertServiceRangesTest, DistinctSpans) {
    using Span = std::tuple<double, double, int>;  // start, end, type
    // Sorts by start, end and type, so the cases compare the set of spans and do not depend on the
    // order in which the pieces come back.
    const auto spansOf = [](const pf::Array& list) {
        std::vector<Span> spans;
        for (const pf::Value& v : list) {
            const auto alert = v.objectAs<OVAlertDescriptor>();
            spans.emplace_back(alert->startDTG()->timeIntervalSince1970(), alert->endDTG()->timeIntervalSince1970(),
                               alert->type()->intValue());
        }
        std::sort(spans.begin(), spans.end());
        return spans;
    };
    struct Case {
        const char* what;
        std::vector<Span> input;
        std::vector<Span> distinct;
    };
    // The nested case shows the rule: 0-10 around 2-5 becomes 0-2 and 5-10 with the outer type,
    // and 2-5 with the inner type. Spans that overlap only partly are left as they are.
    const Case cases[] = {
        {"apart", {{0, 2, 1}, {3, 5, 2}}, {{0, 2, 1}, {3, 5, 2}}},
        {"one inside another: cut around it", {{0, 10, 1}, {2, 5, 2}}, {{0, 2, 1}, {2, 5, 2}, {5, 10, 1}}},
        {"equal spans: the first stays", {{0, 10, 1}, {0, 10, 2}}, {{0, 10, 1}}},
        // The first pass leaves two; the next pair of passes leaves one.
        {"three equal spans", {{0, 10, 1}, {0, 10, 2}, {0, 10, 3}}, {{0, 10, 1}}},
        // Only one piece remains, and the inner warning is already kept.
        {"sharing the start", {{0, 10, 1}, {0, 5, 2}}, {{0, 5, 2}}},
        {"overlapping only partly", {{0, 6, 1}, {4, 10, 2}}, {{0, 6, 1}, {4, 10, 2}}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        pf::Array input;
        for (const auto& [start, end, type] : c.input) input.emplace_back(span(start, end, type));
        EXPECT_EQ(spansOf(OVAlertService::wrapperWithArray(input)), c.distinct) << c.what;
    }

    // The pieces are copies of the outer warning; a piece without length is left out.
    auto outer = span(0, 10, 7, 3);
    // A plain object will do as delegate, since the test compares just its identity and reads no
    // texts.
    const auto owner = std::make_shared<pf::Object>();
    outer->setDelegate(owner);
    // Cutting 0-4 out of 0-10 leaves 0-0 in front and 4-10 behind; the first has no length, so one
    // piece is returned.
    const pf::Array pieces = OVAlertService::distinctizeTimesForAlert(*outer, *span(0, 4));
    ASSERT_EQ(pieces.size(), 1u);
    const auto piece = pieces[0].objectAs<OVAlertDescriptor>();
    // The piece is a separate object, so its changed start does not alter the outer warning.
    EXPECT_NE(piece, outer);
    EXPECT_EQ(piece->startDTG(), pf::Date(4));
    EXPECT_EQ(piece->endDTG(), pf::Date(10));
    EXPECT_EQ(piece->severity(), Number(3));
    EXPECT_EQ(piece->delegate(), owner);
    // An element that is not a descriptor raises an exception instead of being skipped.
    EXPECT_THROW(OVAlertService::wrapperWithArray(pf::Array{pf::Value(1)}), pf::Exception);
}

}  // namespace
