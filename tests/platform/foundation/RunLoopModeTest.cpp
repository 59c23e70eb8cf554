/*
 * Checks which timers and tasks the main run loop serves in its current mode, and what happens to
 * those that have to wait. A ModeScope switches the mode while it lives and puts the former one
 * back when it ends. Each test creates a TestEnvironment first, then moves time with advance or
 * drains due work with runUntilIdle, so no test sleeps through its timer intervals.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::RunLoop;

RunLoop& loop() { return RunLoop::main(); }

TEST(RunLoopModeTest, ScopesNestAndRestoreTheModeBefore) {
    testsupport::TestEnvironment env;
    EXPECT_EQ(loop().currentMode(), RunLoop::kDefaultMode);
    {
        RunLoop::ModeScope tracking = loop().enterMode(RunLoop::kTrackingMode);
        EXPECT_EQ(loop().currentMode(), RunLoop::kTrackingMode);
        {
            RunLoop::ModeScope other = loop().enterMode("OtherMode");
            EXPECT_EQ(loop().currentMode(), "OtherMode");
        }
        EXPECT_EQ(loop().currentMode(), RunLoop::kTrackingMode);
        // The scope moves to a new owner without leaving the mode. The emptied `tracking` must not
        // restore anything when it is destroyed at the end of the block.
        std::optional<RunLoop::ModeScope> moved(std::move(tracking));
        EXPECT_EQ(loop().currentMode(), RunLoop::kTrackingMode);
    }
    EXPECT_EQ(loop().currentMode(), RunLoop::kDefaultMode);
}

// A default-mode timer waits while the loop tracks; a common-mode one keeps its rhythm.
TEST(RunLoopModeTest, DefaultModeTimersWaitWhileTrackingCommonModeTimersFire) {
    testsupport::TestEnvironment env;
    std::vector<std::string> fired;
    auto refresh = pf::Timer::scheduled(300, true, [&] { fired.push_back("refresh"); });
    auto poll = pf::Timer::timerWithTimeInterval(0.5, true, [&] { fired.push_back("poll"); });
    loop().addTimer(poll, RunLoop::kCommonModes);

    loop().advance(299);
    // Drops the polls of the first 299 seconds, so the counts below cover only the time spent
    // tracking.
    fired.clear();
    {
        RunLoop::ModeScope tracking = loop().enterMode(RunLoop::kTrackingMode);
        loop().advance(3);  // the refresh falls due at 300 while tracking
        // One every half second over three seconds, from 299.5 to 302.
        EXPECT_EQ(std::count(fired.begin(), fired.end(), "poll"), 6);
        EXPECT_EQ(std::count(fired.begin(), fired.end(), "refresh"), 0);
        fired.clear();
    }
    // The clock stands still here: the overdue refresh runs merely because the default mode is
    // back.
    loop().runUntilIdle();
    EXPECT_EQ(fired, (std::vector<std::string>{"refresh"}));
    // Late by less than an interval, it keeps its rhythm.
    EXPECT_EQ(refresh->fireDate(), env.clock().now().dateByAddingTimeInterval(298));
}

TEST(RunLoopModeTest, ATimerAddedInTwoModesFiresInEither) {
    testsupport::TestEnvironment env;
    int fired = 0;
    auto timer = pf::Timer::timerWithTimeInterval(1, false, [&] { ++fired; });
    // One timer is registered twice but is still a single timer: whichever mode serves it first
    // uses up its only firing.
    loop().addTimer(timer, RunLoop::kDefaultMode);
    loop().addTimer(timer, RunLoop::kTrackingMode);

    RunLoop::ModeScope tracking = loop().enterMode(RunLoop::kTrackingMode);
    loop().advance(1);
    EXPECT_EQ(fired, 1);
}

TEST(RunLoopModeTest, TasksRunOnlyInTheirModesAndKeepTheirOrder) {
    testsupport::TestEnvironment env;
    std::vector<std::string> ran;
    // Optional so that the test can end the mode midway with reset().
    std::optional<RunLoop::ModeScope> tracking = loop().enterMode(RunLoop::kTrackingMode);
    loop().post([&] { ran.push_back("default"); }, {RunLoop::kDefaultMode});
    // Without a list of modes a task goes to the common ones, which include tracking.
    loop().post([&] { ran.push_back("common"); });
    loop().post([&] { ran.push_back("tracking"); }, {RunLoop::kTrackingMode});

    loop().runUntilIdle();
    // The default task was posted first, yet it neither runs nor holds up the two behind it.
    EXPECT_EQ(ran, (std::vector<std::string>{"common", "tracking"}));
    EXPECT_FALSE(loop().runUntil([] { return false; }, 0.02));  // nothing runnable: it waits, not spins

    tracking.reset();
    loop().runUntilIdle();
    EXPECT_EQ(ran.back(), "default");
}

TEST(RunLoopModeTest, DelayedMainQueueWorkRunsInTheCommonModes) {
    testsupport::TestEnvironment env;
    int ran = 0;
    RunLoop::ModeScope tracking = loop().enterMode(RunLoop::kTrackingMode);
    // No mode is given, so the delayed task must come due while tracking as well.
    loop().postAfter(2, [&] { ++ran; });
    loop().advance(2);
    EXPECT_EQ(ran, 1);
}

}  // namespace
