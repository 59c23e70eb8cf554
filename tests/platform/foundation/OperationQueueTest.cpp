/*
 * Checks that OperationQueue limits, counts, cancels and waits for its work, both on background
 * queues and on the main queue. Tests hold operations at a Gate, wait with the main loop until the
 * expected number has started, and then open it, so the checks do not depend on timing luck. The
 * operations capture local variables by reference, so a test must wait for them before it returns.
 */
#include "platform/foundation/OperationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ConcurrencyProbe.h"
#include "tests/support/Gate.h"

namespace {

pf::RunLoop& loop() { return pf::RunLoop::main(); }

using testsupport::Gate;
using Concurrency = testsupport::ConcurrencyProbe;

TEST(OperationQueueTest, RespectsTheMaximumConcurrency) {
    auto queue = pf::OperationQueue::create("test.width");
    queue->setMaxConcurrentOperationCount(2);
    Gate gate;
    Concurrency concurrency;
    std::atomic<int> finished{0};
    for (int i = 0; i < 8; ++i) {
        queue->addOperation([&] {
            concurrency.enter();
            gate.wait();
            concurrency.leave();
            ++finished;
        });
    }

    // Operations that entered stay at the closed gate, so the count settles at the queue's width
    // instead of passing through it.
    ASSERT_TRUE(loop().runUntil([&] { return concurrency.inFlight == 2; }, 5.0));
    // Running work is counted as well as waiting work: 2 at the gate and 6 behind them.
    EXPECT_EQ(queue->operationCount(), 8u);
    gate.open();
    queue->waitUntilAllOperationsAreFinished();

    EXPECT_EQ(finished, 8);
    // Exactly 2 over the whole run: the limit was reached and never exceeded, also after the gate
    // opened.
    EXPECT_EQ(concurrency.peak, 2);
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST(OperationQueueTest, UnlimitedByDefault) {
    auto queue = pf::OperationQueue::create("test.unlimited");
    EXPECT_EQ(queue->maxConcurrentOperationCount(), pf::OperationQueue::kDefaultMaxConcurrentOperationCount);
    Gate gate;
    Concurrency concurrency;
    for (int i = 0; i < 6; ++i) {
        queue->addOperation([&] {
            concurrency.enter();
            gate.wait();
            concurrency.leave();
        });
    }

    // All six can be inside at once only if none waits for another to finish.
    EXPECT_TRUE(loop().runUntil([&] { return concurrency.inFlight == 6; }, 5.0));
    gate.open();
    queue->waitUntilAllOperationsAreFinished();
}

TEST(OperationQueueTest, CancelAllDropsWhatHasNotStarted) {
    auto queue = pf::OperationQueue::create("test.cancel");
    // With a width of one, the operation at the gate keeps the other four from starting.
    queue->setMaxConcurrentOperationCount(1);
    Gate gate;
    std::atomic<bool> started{false};
    std::atomic<int> ran{0};
    queue->addOperation([&] {
        started = true;
        gate.wait();
        ++ran;
    });
    for (int i = 0; i < 4; ++i) queue->addOperation([&] { ++ran; });
    // Cancelling before the first operation has started would drop that one too, and the counts
    // below would be wrong.
    ASSERT_TRUE(loop().runUntil([&] { return started.load(); }, 5.0));

    queue->cancelAllOperations();
    // The running operation is left alone and still counted; only the four waiting ones are gone.
    EXPECT_EQ(queue->operationCount(), 1u);
    gate.open();
    queue->waitUntilAllOperationsAreFinished();

    EXPECT_EQ(ran, 1);
}

TEST(OperationQueueTest, IsCurrentInsideItsOperations) {
    auto queue = pf::OperationQueue::create("test.current");
    std::atomic<bool> inside{false};
    queue->addOperation([&] { inside = queue->isCurrent(); });
    queue->waitUntilAllOperationsAreFinished();

    EXPECT_TRUE(inside);
    EXPECT_FALSE(queue->isCurrent());
    EXPECT_EQ(queue->name(), "test.current");
}

TEST(OperationQueueTest, MainQueueRunsOnTheMainLoop) {
    testsupport::TestEnvironment env;
    pf::OperationQueue& main = pf::OperationQueue::main();
    EXPECT_EQ(pf::OperationQueue::mainQueue().get(), &main);
    // Plain variables are enough here because main-queue operations run on this same thread.
    int ran = 0;
    bool onMain = false;
    main.addOperation([&] {
        ++ran;
        onMain = pf::RunLoop::isMainThread() && main.isCurrent();
    });
    main.addOperation([&] { ++ran; });
    // Adding from the main thread does not run anything at once; both operations wait for the loop
    // to turn.
    EXPECT_EQ(main.operationCount(), 2u);

    loop().runUntilIdle();
    EXPECT_EQ(ran, 2);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(main.operationCount(), 0u);
}

TEST(OperationQueueTest, WaitingOnTheMainThreadForTheMainQueueTurnsTheLoop) {
    testsupport::TestEnvironment env;
    int ran = 0;
    pf::OperationQueue::main().addOperation([&] { ++ran; });
    // Only this thread can run the operation, so a wait that merely blocked would never end. It
    // has to turn the loop itself.
    pf::OperationQueue::main().waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran, 1);
}

TEST(OperationQueueTest, DestroyingAQueueDropsPendingWorkAndWaitsForRunningWork) {
    auto witness = std::make_shared<int>(0);
    std::weak_ptr<int> watched = witness;
    std::atomic<int> ran{0};
    {
        auto queue = pf::OperationQueue::create("test.destroy");
        queue->setMaxConcurrentOperationCount(1);
        // Each operation holds its own copy of witness, so the weak pointer expires only when
        // every operation has been destroyed.
        for (int i = 0; i < 100; ++i) queue->addOperation([&ran, witness] { ++ran; });
        // Gives up the test's own reference, leaving the captures as the only owners.
        witness.reset();
    }
    // Every operation either ran to its end or was dropped, captures and all.
    EXPECT_TRUE(watched.expired());
    // How many ran depends on how far the queue got, anywhere from 0 to 100; what counts is that
    // the number no longer changes.
    const int afterwards = ran;
    EXPECT_LE(afterwards, 100);
    EXPECT_FALSE(loop().runUntil([&] { return ran != afterwards; }, 0.05));
}

TEST(OperationQueueTest, AnOperationMayReleaseTheLastReferenceToItsQueue) {
    std::atomic<bool> done{false};
    {
        auto queue = pf::OperationQueue::create("test.self");
        // The operation owns a reference to its queue, so the last one may go away on the queue's
        // own thread. Destroying the queue there must not wait for the very operation being
        // released.
        queue->addOperation([queue, &done] { done = true; });
    }
    EXPECT_TRUE(loop().runUntil([&] { return done.load(); }, 5.0));
}

TEST(OperationQueueTest, WaitingFromItsOwnOperationReturns) {
    auto queue = pf::OperationQueue::create("test.selfwait");
    std::atomic<bool> returned{false};
    queue->addOperation([&] {
        // The calling operation is itself unfinished, so waiting for it here would never end; the
        // call has to return instead.
        queue->waitUntilAllOperationsAreFinished();
        returned = true;
    });
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(returned);
}

}  // namespace
