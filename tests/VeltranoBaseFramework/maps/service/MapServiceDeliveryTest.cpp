/*
 * Checks on which thread the map service tells its delegate about menus and frame lists. Each
 * table entry is run by starting a request on a separate thread, while the test's own thread runs
 * the main loop and so receives what is posted there. The recorded thread of each message is then
 * compared with the asking thread or the main one. The entries share one service and one delegate,
 * so their order matters: a cached answer exists because an earlier entry downloaded it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/net/URLError.h"
#include "tests/VeltranoBaseFramework/maps/service/MapServiceFixture.h"

namespace {

using testsupport::MapServiceFixture;

constexpr double kDay = 86400;

// Cached answers reach the delegate at once on the thread that asked; downloaded results and
// every failure on the main thread, whichever thread the download or the failure ended on.
class MapServiceDeliveryTest : public MapServiceFixture {
protected:
    enum class Thread { Caller, Main };
    struct Expected {
        const char* name;
        Thread thread;
    };
    // An entry lists the messages that must arrive; others are not checked. An errorCode of 0
    // means that the code of a failure is not compared.
    struct Case {
        const char* what;
        std::function<void()> prepare;  // on the main thread
        std::function<void()> start;    // on a thread of its own
        std::vector<Expected> messages;
        // The error code of the failure, when one is expected.
        std::int64_t errorCode = 0;
    };

    void run(const Case& c) {
        if (c.prepare) c.prepare();
        // Cleared after prepare, so that the messages examined below come from this entry's
        // request.
        delegate->clear();
        std::thread::id caller;
        std::thread asking([&] {
            caller = std::this_thread::get_id();
            c.start();
        });
        // The join ends the asking thread, which makes it sound to read caller here. It does not
        // wait for the download, whose messages are awaited next.
        asking.join();
        for (const Expected& expected : c.messages) {
            ASSERT_TRUE(waitFor(expected.name)) << c.what << ": " << expected.name;
        }
        // Lets messages still queued on the main loop arrive too, so that a repeated message on
        // the wrong thread is also caught.
        pf::RunLoop::main().runUntilIdle();
        const std::thread::id main = std::this_thread::get_id();
        for (const Expected& expected : c.messages) {
            for (const auto& message : messagesNamed(expected.name)) {
                EXPECT_EQ(message.thread, expected.thread == Thread::Main ? main : caller) << c.what << ": " << expected.name;
            }
        }
        if (c.errorCode != 0) {
            ASSERT_FALSE(messagesNamed(kFailed).empty()) << c.what;
            EXPECT_EQ(messagesNamed(kFailed)[0].error.code(), c.errorCode) << c.what;
        }
        // The next case's request must not find this one's start still queued.
        service->menuLoadingQueue().waitUntilAllOperationsAreFinished();
        service->productionLoadingQueue().waitUntilAllOperationsAreFinished();
    }

    // The address of a server that has gone: requests to it fail in transfer.
    static std::string goneServer() {
        // The local server is destroyed on return, so the address handed back has nobody
        // listening.
        testsupport::FixtureServer gone;
        return gone.baseURL();
    }
};

TEST_F(MapServiceDeliveryTest, CachedAnswersOnTheCallersThreadDownloadsAndFailuresOnTheMain) {
    const auto menu = [this] { service->startMapParameterMenuDownload(); };
    // The layer is captured by value because the returned function runs after this call has ended.
    const auto frames = [this](std::string layer) {
        return [this, layer] { service->startMapParameterProductionFeedDownload(layer); };
    };
    const std::string gone = goneServer();
    const Case cases[] = {
        {"menu downloaded", nullptr, menu, {{kComplete, Thread::Main}, {kMenuDone, Thread::Main}}},
        {"menu cached", nullptr, menu, {{kNotNeeded, Thread::Caller}, {kMenuDone, Thread::Caller}}},
        {"frames downloaded",
         nullptr,
         frames("rad_eu"),
         {{kComplete, Thread::Main}, {kWindow, Thread::Main}, {kDicts, Thread::Main}}},
        {"frames cached", nullptr, frames("rad_eu"), {{kWindow, Thread::Caller}, {kDicts, Thread::Caller}}},
        {"broken frame list",
         [this] {
             // The text breaks off inside the Time tag, so the transfer succeeds and the failure
             // comes from reading the document.
             setFramesBody([](const std::string& parameter, const std::string&) {
                 return "<m><MapParameterProductionFeed parameter=\"" + parameter + "\"><Time dtg=";
             });
         },
         frames("sat_ir"),
         {{kFailed, Thread::Main}}},
        {"menu transfer failed",
         [this, gone] {
             // Moves the clock on a day so that the menu stored by the first entry no longer
             // spares the download.
             env.clock().advance(kDay);
             auto answers = delegate->answers();
             answers.menuServer = gone;
             delegate->setAnswers(answers);
         },
         menu,
         {{kFailed, Thread::Main}},
         pf::URLError::kCannotConnectToHost},
        // The frame-list parser tells a transfer failure on the download's thread.
        {"frame-list transfer failed",
         [this, gone] { delegate->setServerFor<vbase::MapService>(gone); },
         frames("sat_ws"),
         {{kFailed, Thread::Main}},
         pf::URLError::kCannotConnectToHost},
        {"menu without address",
         [this] {
             auto answers = delegate->answers();
             answers.menuServer = std::nullopt;
             delegate->setAnswers(answers);
             delegate->setServerFor<vbase::MapService>(std::nullopt);
         },
         menu,
         {{kFailed, Thread::Main}},
         pf::URLError::kUnsupportedURL},
    };
    // A fatal assertion inside run leaves just that call, so the remaining entries still run,
    // possibly without the cache they build on.
    for (const Case& c : cases) run(c);
}

TEST_F(MapServiceDeliveryTest, AFrameListTransferFailureClearsEveryMark) {
    delegate->setServerFor<vbase::MapService>(goneServer());
    // A mark of an unrelated download: the failure of rad_eu must empty the whole set, not just
    // remove its own entry.
    service->sharedState().downloadSet.insert("other");
    std::thread asking([this] { service->startMapParameterProductionFeedDownload("rad_eu"); });
    asking.join();
    ASSERT_TRUE(waitFor(kFailed));
    // The failure message can be seen before the operation has ended, so the queue is drained
    // before the shared set is read.
    service->productionLoadingQueue().waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(service->sharedState().downloadSet.empty());
    EXPECT_EQ(delegate->count(kFailed), 1u);
    EXPECT_EQ(delegate->count(kDicts), 0u);
}

}  // namespace
