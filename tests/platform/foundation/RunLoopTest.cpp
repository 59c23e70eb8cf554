/*
 * Drives the main run loop through posted tasks, delayed tasks, waiting and stopping. Tasks run on
 * the main thread in the order they were posted, including those posted by other threads or by
 * running tasks. Delayed work follows the test clock that advance moves, whereas the limit given
 * to runUntil is real time, so those tests do wait for a moment.
 */
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Exception.h"
#include "tests/support/TestEnvironment.h"

namespace {

pf::RunLoop& loop() { return pf::RunLoop::main(); }

TEST(RunLoopTest, RunsPostedTasksInOrderUntilIdle) {
    testsupport::TestEnvironment env;
    std::vector<int> order;
    loop().post([&] {
        order.push_back(1);
        // Posted while task 2 is already queued, so it runs third. The same runUntilIdle call
        // still picks it up and counts it.
        loop().post([&] { order.push_back(3); });
    });
    loop().post([&] { order.push_back(2); });

    EXPECT_EQ(loop().runUntilIdle(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(loop().runUntilIdle(), 0u);
}

TEST(RunLoopTest, MainThreadIsTheOneThatAskedFirst) {
    EXPECT_TRUE(pf::RunLoop::isMainThread());
    // Starts as true, so the test fails if the thread never stores its answer. The join before the
    // check makes a plain bool enough.
    bool onWorker = true;
    std::thread([&] { onWorker = pf::RunLoop::isMainThread(); }).join();
    EXPECT_FALSE(onWorker);
}

TEST(RunLoopTest, RunUntilWaitsForTasksPostedFromAnotherThread) {
    testsupport::TestEnvironment env;
    bool ranOnMain = false;
    // Written by the posted task, which runs on the main thread inside runUntil, and read there
    // too, so it needs no atomic.
    bool done = false;
    std::thread worker([&] {
        loop().post([&] {
            ranOnMain = pf::RunLoop::isMainThread();
            done = true;
        });
    });

    // The five seconds are an upper bound for a slow machine; the call returns as soon as the
    // condition holds.
    EXPECT_TRUE(loop().runUntil([&] { return done; }, 5.0));
    EXPECT_TRUE(ranOnMain);
    worker.join();
}

TEST(RunLoopTest, RunUntilGivesUpAfterItsRealTime) {
    testsupport::TestEnvironment env;
    EXPECT_FALSE(loop().runUntil([] { return false; }, 0.05));
}

TEST(RunLoopTest, RunUntilSeesConditionsMetWithoutAPost) {
    testsupport::TestEnvironment env;
    std::atomic<bool> flag{false};
    // Sets the flag without posting, so nothing wakes the loop. runUntil has to look at the
    // condition again by itself. The flag is atomic because two threads use it.
    std::thread worker([&] { flag = true; });
    EXPECT_TRUE(loop().runUntil([&] { return flag.load(); }, 5.0));
    worker.join();
}

TEST(RunLoopTest, PostAfterRunsOnceItsTimeHasCome) {
    testsupport::TestEnvironment env;
    int runs = 0;
    loop().postAfter(10, [&] { ++runs; });

    loop().advance(9.5);
    EXPECT_EQ(runs, 0);
    loop().advance(0.5);
    EXPECT_EQ(runs, 1);
    loop().advance(100);
    EXPECT_EQ(runs, 1);
}

TEST(RunLoopTest, AdvanceMovesTheClockToTheTarget) {
    testsupport::TestEnvironment env;
    const pf::Date start = pf::Date::now();
    std::vector<double> seen;
    loop().postAfter(20, [&] { seen.push_back(pf::Date::now().timeIntervalSinceDate(start)); });
    loop().postAfter(5, [&] {
        seen.push_back(pf::Date::now().timeIntervalSinceDate(start));
        loop().postAfter(5, [&] { seen.push_back(pf::Date::now().timeIntervalSinceDate(start)); });
    });

    loop().advance(30);

    // The task posted at 5 is due at 10 and has to run ahead of the one at 20, though that was
    // posted earlier. Each sees the clock at its own due time, not at the target of 30.
    EXPECT_EQ(seen, (std::vector<double>{5, 10, 20}));
    EXPECT_DOUBLE_EQ(pf::Date::now().timeIntervalSinceDate(start), 30);
}

TEST(RunLoopTest, AdvanceRefusesTheRealClock) {
    // No test environment: the process runs on the system clock.
    EXPECT_THROW(loop().advance(1), pf::Exception);
}

TEST(RunLoopTest, RunReturnsAfterStop) {
    testsupport::TestEnvironment env;
    int ran = 0;
    loop().post([&] { ++ran; });
    loop().post([&] { loop().stop(); });
    loop().run();
    EXPECT_EQ(ran, 1);

    // A stop that comes before run has to be remembered, otherwise run would wait for ever and the
    // test would hang.
    std::thread stopper([] { loop().stop(); });
    loop().run();  // returns whether the stop came before or during the run
    stopper.join();
}

}  // namespace
