/*
 * Checks on which thread, in what order and how far in parallel the queues run their blocks, and
 * that nested sync calls come back. Serial and concurrent queues work off the main thread, while
 * main queue blocks need the main loop to be run. Tests that wait for another thread therefore
 * poll a condition through runUntil, with a limit in seconds so that a lost block fails the test
 * and does not hang it.
 */
#include "platform/foundation/DispatchQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ConcurrencyProbe.h"
#include "tests/support/Rendezvous.h"

namespace {

pf::RunLoop& loop() { return pf::RunLoop::main(); }

using Concurrency = testsupport::ConcurrencyProbe;

using testsupport::Rendezvous;

TEST(DispatchQueueTest, MainQueueWorkFromAWorkerRunsOnTheMainThread) {
    testsupport::TestEnvironment env;
    // Starts as true, the wrong answer, so a block that never ran cannot pass the check.
    std::atomic<bool> workerWasMain{true};
    bool ranOnMain = false;
    // A plain bool is enough: it is written by a main queue block and read by the loop's
    // condition, both on the main thread.
    bool done = false;
    pf::DispatchQueue::global().async([&] {
        workerWasMain = pf::RunLoop::isMainThread();
        pf::DispatchQueue::main().async([&] {
            ranOnMain = pf::RunLoop::isMainThread() && pf::DispatchQueue::main().isCurrent();
            done = true;
        });
    });

    ASSERT_TRUE(loop().runUntil([&] { return done; }, 5.0));
    EXPECT_FALSE(workerWasMain);
    EXPECT_TRUE(ranOnMain);
}

TEST(DispatchQueueTest, SerialQueueRunsItsWorkInOrderOneAtATime) {
    auto queue = pf::DispatchQueue::serial("test.serial");
    Concurrency concurrency;
    std::vector<int> order;
    for (int i = 0; i < 200; ++i) {
        queue->async([&, i] {
            concurrency.enter();
            // The vector has no lock. Only the queue's promise to run one block at a time keeps
            // these appends from racing.
            order.push_back(i);
            concurrency.leave();
        });
    }
    // An empty sync serves as a barrier: on a serial queue it returns only after the 200 blocks
    // queued before it, so the locals can be read and later destroyed.
    queue->sync([] {});

    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(concurrency.peak, 1);
}

TEST(DispatchQueueTest, SyncOnItsOwnQueueRunsAtOnce) {
    auto queue = pf::DispatchQueue::serial("test.reentrant");
    std::vector<int> order;
    queue->sync([&] {
        order.push_back(1);
        // Queueing this block and waiting for it would never end, since the outer block still
        // occupies the queue. It runs in place, which puts 2 between 1 and 3.
        queue->sync([&] { order.push_back(2); });
        order.push_back(3);
    });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(DispatchQueueTest, SyncReachingBackThroughAnotherQueueDoesNotDeadlock) {
    auto serial = pf::DispatchQueue::serial("test.outer");
    auto concurrent = pf::DispatchQueue::concurrent("test.inner");
    bool reached = false;
    // The innermost sync asks for the serial queue while the outermost block still holds it, with
    // a different queue in between. Looking only at the innermost current queue would miss that
    // and deadlock.
    serial->sync([&] { concurrent->sync([&] { serial->sync([&] { reached = serial->isCurrent(); }); }); });
    EXPECT_TRUE(reached);
}

TEST(DispatchQueueTest, IsCurrentOnlyInsideTheQueuesWork) {
    auto queue = pf::DispatchQueue::serial("test.current");
    auto other = pf::DispatchQueue::serial("test.other");
    bool inside = false;
    bool otherInside = true;
    queue->sync([&] {
        inside = queue->isCurrent();
        otherInside = other->isCurrent();
    });
    EXPECT_TRUE(inside);
    EXPECT_FALSE(otherInside);
    EXPECT_FALSE(queue->isCurrent());
    // The test body runs on the main thread, which counts as being on the main queue even outside
    // a block.
    EXPECT_TRUE(pf::DispatchQueue::main().isCurrent());
    EXPECT_FALSE(pf::DispatchQueue::global().isCurrent());
}

TEST(DispatchQueueTest, ConcurrentQueueRunsWorkSideBySide) {
    auto queue = pf::DispatchQueue::concurrent("test.concurrent");
    Rendezvous rendezvous(3);
    std::atomic<int> met{0};
    for (int i = 0; i < 3; ++i) {
        queue->async([&] {
            // arriveAndWait succeeds only when all three blocks are inside at once. A queue that
            // ran them one after another would never bring met to 3.
            if (rendezvous.arriveAndWait()) ++met;
        });
    }

    ASSERT_TRUE(loop().runUntil([&] { return met == 3; }, 10.0));
}

TEST(DispatchQueueTest, SyncOnTheMainQueueFromAWorkerWaitsForTheMainLoop) {
    testsupport::TestEnvironment env;
    std::atomic<bool> ranOnMain{false};
    std::atomic<bool> returned{false};
    pf::DispatchQueue::global().async([&] {
        // The worker is blocked here until the main loop runs the block, so the main thread must
        // keep pumping and must not wait for the worker in any other way.
        pf::DispatchQueue::main().sync([&] { ranOnMain = pf::RunLoop::isMainThread(); });
        returned = true;
    });

    ASSERT_TRUE(loop().runUntil([&] { return returned.load(); }, 5.0));
    EXPECT_TRUE(ranOnMain);
}

TEST(DispatchQueueTest, AfterWaitsOnTheEnvironmentClock) {
    testsupport::TestEnvironment env;
    auto queue = pf::DispatchQueue::serial("test.after");
    bool onMain = false;
    std::atomic<bool> onQueue{false};
    pf::DispatchQueue::main().after(5, [&] { onMain = true; });
    queue->after(5, [&] { onQueue = queue->isCurrent(); });

    // 4.9 seconds is just short of the delay of 5; the further 0.1 completes it and the main block
    // is due.
    loop().advance(4.9);
    EXPECT_FALSE(onMain);
    loop().advance(0.1);
    EXPECT_TRUE(onMain);
    // The serial queue's block runs on another thread once it is due, so the test waits for it and
    // does not expect it straight after advance.
    EXPECT_TRUE(loop().runUntil([&] { return onQueue.load(); }, 5.0));
}

TEST(DispatchQueueTest, KindsAndLabels) {
    EXPECT_EQ(pf::DispatchQueue::main().kind(), pf::DispatchQueue::Kind::Main);
    EXPECT_EQ(pf::DispatchQueue::global().kind(), pf::DispatchQueue::Kind::Concurrent);
    auto queue = pf::DispatchQueue::serial("de.orvenna.test");
    EXPECT_EQ(queue->kind(), pf::DispatchQueue::Kind::Serial);
    EXPECT_EQ(queue->label(), "de.orvenna.test");
}

TEST(DispatchQueueTest, WorkQueuedOnADroppedQueueStillRuns) {
    std::atomic<int> ran{0};
    {
        // The only handle held here is released with blocks possibly still pending. The counter is
        // declared outside because those blocks outlive this scope.
        auto queue = pf::DispatchQueue::serial("test.dropped");
        for (int i = 0; i < 10; ++i) queue->async([&] { ++ran; });
    }
    EXPECT_TRUE(loop().runUntil([&] { return ran == 10; }, 5.0));
}

}  // namespace
