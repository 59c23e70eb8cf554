/*
 * Checks that a failed or unreadable answer of the map server leaves the stored menu,
 * configuration and frame list untouched. The main test first stores good answers, then ages them
 * and replaces the server's answers with four bad ones. Against each bad answer it asks for the
 * menu and the frames, by block and by delegate. After each request it compares the stores with
 * the saved copies and counts the messages and the log lines. A second test shows that a success
 * status other than 200 is still accepted.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/maps/service/MapCacheEntry.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/RunLoop.h"
#include "tests/VeltranoBaseFramework/maps/service/MapServiceFixture.h"

namespace {

using testsupport::FixtureServer;
using testsupport::MapServiceFixture;
using vbase::MapCacheEntry;

constexpr double kDay = 86400;
constexpr const char* kMenu = "getParameters";
constexpr const char* kFrames = "getDtgsForParameter";
constexpr const char* kLayer = "rad_eu";

// A menu that would read well: one layer and a configuration of another version.
constexpr const char* kReadableMenu =
    "<MapService><Config version=\"9\"/><MapParameterDescriptor id=\"err_eu\" name=\"Error page\"/></MapService>";
constexpr const char* kNotFoundPage =
    "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1></body></html>";

// Every outcome a block was called with, in order.
template <class Outcome>
struct Calls {
    // Guards outcomes, since a block may be called on another thread than the one that waits.
    std::mutex mutex;
    std::vector<Outcome> outcomes;

    void add(Outcome outcome) {
        std::lock_guard lock(mutex);
        outcomes.push_back(std::move(outcome));
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return outcomes.size();
    }
    // Runs the main loop while waiting, so blocks posted there can be called. It returns once at
    // least n calls have come, or false after 15 seconds; a test that wants exactly n must check
    // count afterwards. The lock is taken inside count, not held across the wait, which would
    // block add.
    bool waitFor(std::size_t n) { return pf::RunLoop::main().runUntil([&] { return count() >= n; }, 15.0); }
};

struct FramesOutcome {
    std::optional<pf::Array> frames;
    pf::Error error;
};

class MapServiceErrorAnswerTest : public MapServiceFixture {
protected:
    // The stored good menu and a good frame list of rad_eu, as the requests of each case find them.
    void storeGoodAnswers() {
        // Asks for the menu before the frames and waits for each, then drains the main loop so
        // that no late message blurs the later counts. The stores are saved as copies for
        // expectNothingReplaced to compare with.
        service->startMapParameterMenuDownload();
        ASSERT_TRUE(waitFor(kMenuDone));
        service->startMapParameterProductionFeedDownload(kLayer);
        ASSERT_TRUE(waitFor(kDicts));
        pf::RunLoop::main().runUntilIdle();
        storedMenu = service->mapParameterMenuCache();
        storedFrames = *pf::find(service->mapParameterProductionCache(), kLayer);
        // The readable error body carries version 9, so a configuration wrongly taken from it
        // would show against this 7.
        ASSERT_EQ(service->config().at("version").stringValue(), "7");
    }
    void expectNothingReplaced(const std::string& trace) {
        EXPECT_EQ(pf::Value(service->mapParameterMenuCache()), pf::Value(storedMenu)) << trace;
        EXPECT_EQ(*pf::find(service->mapParameterProductionCache(), kLayer), storedFrames) << trace;
        EXPECT_EQ(service->config().at("version").stringValue(), "7") << trace;
    }

    // Each failure leaves one diagnostic line of the map code (the XML reader logs its own).
    static void expectOneLogLine() {
        // Lines of the XML reader are left out of the count but kept in the failure text. The log
        // is emptied at the end, so the next request starts from zero.
        std::size_t count = 0;
        std::string all;
        for (const auto& line : pf::CrashReporter::shared().lines()) {
            all += "\n  " + line;
            if (!line.starts_with("XMLParser.")) ++count;
        }
        EXPECT_EQ(count, 1u) << all;
        pf::CrashReporter::shared().clear();
    }

    pf::Dictionary storedMenu;
    pf::Value storedFrames;
};

// An error page, or an answer that holds no menu, is a failed download whatever its body reads
// as: the stored menu, configuration and frames stay, and each caller hears of the failure once.
TEST_F(MapServiceErrorAnswerTest, AnErrorAnswerIsAFailedDownloadAndReplacesNothing) {
    storeGoodAnswers();
    // Stale enough for every request to download; the block form still answers the stored menu first.
    env.clock().advance(2 * kDay);
    struct Answer {
        const char* name;
        FixtureServer::Answer answer;
    };
    const Answer answers[] = {
        {"500 with a readable body", {.status = 500, .contentType = "text/xml"}},
        {"404 page", {.status = 404, .body = kNotFoundPage, .contentType = "text/html"}},
        {"garbage", {.body = std::string("\x01\xff not a document <<", 20)}},
        {"empty 200", {}},
    };
    for (const Answer& a : answers) {
        // Each request kind gets its own copy, because the 500 answer needs a body that would
        // parse for that kind: a menu for one, a frame list for the other.
        FixtureServer::Answer menuAnswer = a.answer;
        FixtureServer::Answer framesAnswer = a.answer;
        if (a.answer.status == 500) {
            menuAnswer.body = kReadableMenu;
            // Seven frames where the stored list has three, so a replacement could not go
            // unnoticed.
            framesAnswer.body = frameList(kLayer, 7, pf::Date(1767225600));
        }
        setMethodAnswer(kMenu, menuAnswer);
        setMethodAnswer(kFrames, framesAnswer);
        pf::CrashReporter::shared().clear();

        {
            SCOPED_TRACE(std::string(a.name) + ", menu by block");
            // The server's request log keeps growing through the test, so the check below is for
            // one request more than at this point.
            const std::size_t requests = requestsFor(kMenu).size();
            Calls<std::optional<pf::Array>> calls;
            service->startMapParameterMenuDownload([&calls](std::optional<pf::Array> menu) { calls.add(std::move(menu)); });
            // Two calls are due: first the stored menu, then an empty outcome for the failed
            // download. Draining the loop before the exact count would reveal a third.
            ASSERT_TRUE(calls.waitFor(2));
            pf::RunLoop::main().runUntilIdle();
            EXPECT_EQ(requestsFor(kMenu).size(), requests + 1);
            ASSERT_EQ(calls.count(), 2u);
            ASSERT_TRUE(calls.outcomes[0]);
            EXPECT_EQ(pf::Value(*calls.outcomes[0]), *MapCacheEntry::content(storedMenu));
            EXPECT_FALSE(calls.outcomes[1]);
            expectNothingReplaced(a.name);
            expectOneLogLine();
        }
        {
            SCOPED_TRACE(std::string(a.name) + ", menu by delegate");
            // The delegate's counts add up over all the answers tried, so each block measures from
            // the numbers it finds at its start.
            const std::size_t failed = delegate->count(kFailed);
            const std::size_t done = delegate->count(kMenuDone);
            service->startMapParameterMenuDownload();
            ASSERT_TRUE(waitFor(kFailed, failed + 1));
            pf::RunLoop::main().runUntilIdle();
            EXPECT_EQ(delegate->count(kFailed), failed + 1);
            // An unchanged count shows that a failure is not also reported as a finished menu.
            EXPECT_EQ(delegate->count(kMenuDone), done);
            expectNothingReplaced(a.name);
            expectOneLogLine();
        }
        {
            SCOPED_TRACE(std::string(a.name) + ", frames by delegate");
            const std::size_t failed = delegate->count(kFailed);
            const std::size_t dicts = delegate->count(kDicts);
            service->startMapParameterProductionFeedDownload(kLayer, true);
            ASSERT_TRUE(waitFor(kFailed, failed + 1));
            pf::RunLoop::main().runUntilIdle();
            EXPECT_EQ(delegate->count(kFailed), failed + 1);
            EXPECT_EQ(delegate->count(kDicts), dicts);
            expectNothingReplaced(a.name);
            expectOneLogLine();
        }
        {
            SCOPED_TRACE(std::string(a.name) + ", frames by block");
            Calls<FramesOutcome> calls;
            service->startMapParameterProductionFeedDownload(
                kLayer, [&calls](std::optional<pf::Array> frames, pf::Error error) {
                    calls.add({std::move(frames), std::move(error)});
                });
            ASSERT_TRUE(calls.waitFor(1));
            // The block refers to the local calls object, so the queue and the main loop are
            // drained before that object goes out of scope. This also gives a second, unwanted
            // call the chance to show up in the count.
            service->productionLoadingQueue().waitUntilAllOperationsAreFinished();
            pf::RunLoop::main().runUntilIdle();
            ASSERT_EQ(calls.count(), 1u);
            // A broken document hands on the frames read before the break: none here.
            EXPECT_TRUE(!calls.outcomes[0].frames || calls.outcomes[0].frames->empty());
            // The error is what marks the failure here, since the frames may be either absent or
            // an empty array.
            EXPECT_TRUE(calls.outcomes[0].error);
            expectNothingReplaced(a.name);
            expectOneLogLine();
        }
    }
}

// The status alone decides: a 2xx answer other than 200 is read as ever.
TEST_F(MapServiceErrorAnswerTest, AnyTwoHundredAnswerIsRead) {
    // The body is the same menu text that the fixture serves by default, so the status is what
    // this test varies. Its four entries must all reach the cache.
    setMethodAnswer(kMenu, {.status = 203, .body = fixtureText("map-menu.xml"), .contentType = "text/xml"});
    service->startMapParameterMenuDownload();
    ASSERT_TRUE(waitFor(kMenuDone));
    EXPECT_EQ(delegate->count(kFailed), 0u);
    ASSERT_TRUE(MapCacheEntry::content(service->mapParameterMenuCache()));
    EXPECT_EQ(MapCacheEntry::content(service->mapParameterMenuCache())->array()->size(), 4u);
}

}  // namespace
