/*
 * Checks when timers fire, how often, and when they become invalid, using a test clock. Timers
 * made with scheduled fire on the main run loop, which advance leads from one due date to the next
 * up to its target. The caller has to keep the returned pointer, since a timer ends when it is
 * dropped.
 */
#include "platform/foundation/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/TestEnvironment.h"

namespace {

pf::RunLoop& loop() { return pf::RunLoop::main(); }

// The parameter is the number of whole intervals the clock moves.
class RepeatingTimerTest : public testing::TestWithParam<int> {};

TEST_P(RepeatingTimerTest, FiresOncePerIntervalPassed) {
    testsupport::TestEnvironment env;
    const int intervals = GetParam();
    int fired = 0;
    auto timer = pf::Timer::scheduled(300, true, [&] { ++fired; });

    loop().advance(intervals * 300.0);

    EXPECT_EQ(fired, intervals);
    EXPECT_TRUE(timer->isValid());
    // The last firing falls on the very end of the advance, so a full interval remains. With 0
    // intervals the first date is still ahead.
    EXPECT_EQ(timer->fireDate(), env.clock().now().dateByAddingTimeInterval(300));
}

// 0 covers an advance that moves nothing, where the timer must not fire at once.
INSTANTIATE_TEST_SUITE_P(Intervals, RepeatingTimerTest, testing::Values(0, 1, 3, 12));

TEST(TimerTest, OnceTimerFiresAtItsDateAndNotBefore) {
    testsupport::TestEnvironment env;
    int fired = 0;
    auto timer = pf::Timer::scheduled(60, false, [&] { ++fired; });
    EXPECT_EQ(timer->fireDate(), env.clock().now().dateByAddingTimeInterval(60));

    loop().advance(59.9);
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer->isValid());

    loop().advance(0.1);
    EXPECT_EQ(fired, 1);
    // A timer that does not repeat becomes invalid by firing, without a call to invalidate.
    EXPECT_FALSE(timer->isValid());

    loop().advance(600);
    EXPECT_EQ(fired, 1);
}

TEST(TimerTest, DroppingTheTimerInvalidatesIt) {
    testsupport::TestEnvironment env;
    int fired = 0;
    auto timer = pf::Timer::scheduled(10, true, [&] { ++fired; });
    // The loop does not keep the timer alive, so releasing the only pointer is enough to cancel
    // it.
    timer.reset();

    loop().advance(100);
    EXPECT_EQ(fired, 0);
}

TEST(TimerTest, InvalidateStopsARepeatingTimerFromItsOwnCallback) {
    testsupport::TestEnvironment env;
    int fired = 0;
    // Declared ahead of the callback, which captures it by reference and needs it to stop the
    // timer. Without that stop, ten firings would fit into the 100 seconds.
    std::shared_ptr<pf::Timer> timer;
    timer = pf::Timer::scheduled(10, true, [&] {
        if (++fired == 2) timer->invalidate();
    });

    loop().advance(100);
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(timer->isValid());
}

TEST(TimerTest, LateRepeatingTimerFiresOnceAndReschedulesFromNow) {
    testsupport::TestEnvironment env;
    int fired = 0;
    auto timer = pf::Timer::scheduled(300, true, [&] { ++fired; });

    // Moves the clock alone, without running the loop. The dates at 300, 600 and 900 pass unserved
    // and become one firing, and the next date is 1300 rather than 1200.
    env.clock().advance(1000);  // the loop did not turn for more than three intervals
    loop().runUntilIdle();

    EXPECT_EQ(fired, 1);
    EXPECT_EQ(timer->fireDate(), env.clock().now().dateByAddingTimeInterval(300));
}

TEST(TimerTest, TimersFireInDateOrderAndTheirTasksRunBeforeTheNext) {
    testsupport::TestEnvironment env;
    const pf::Date start = env.clock().now();
    std::vector<std::string> events;
    auto note = [&](const std::string& what) {
        // Whole seconds since the start, as in "early@10".
        events.push_back(what + "@" + std::to_string(int(pf::Date::now().timeIntervalSinceDate(start))));
    };
    auto late = pf::Timer::scheduled(20, false, [&] { note("late"); });
    auto early = pf::Timer::scheduled(10, false, [&] {
        note("early");
        // Posted at 10, the task has to run before the clock moves on to 15.
        loop().post([&] { note("task"); });
    });
    // Due at 15 and 30; the second date equals the target of the advance and still counts.
    auto every = pf::Timer::scheduled(15, true, [&] { note("every"); });

    loop().advance(30);

    EXPECT_EQ(events, (std::vector<std::string>{"early@10", "task@10", "every@15", "late@20", "every@30"}));
}

TEST(TimerTest, TimerScheduledByATimerFiresWithinTheSameAdvance) {
    testsupport::TestEnvironment env;
    // Lives outside the first callback. Held only inside it, the second timer would be dropped,
    // and so cancelled, when the callback returns.
    std::shared_ptr<pf::Timer> second;
    int fired = 0;
    auto first = pf::Timer::scheduled(5, false, [&] {
        second = pf::Timer::scheduled(5, false, [&] { ++fired; });
    });

    // The second timer is created at 5 and due at 10, exactly the target, so advance must look for
    // new timers after each firing.
    loop().advance(10);
    EXPECT_EQ(fired, 1);
}

}  // namespace
