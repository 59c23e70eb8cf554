/*
 * Drives the altimeter and the activity manager against a simulated motion device and checks what
 * reaches their callbacks. Each test sets the state of that device, starts updates or a query, and
 * then looks at what was recorded. Callbacks are asked for on the main operation queue, so a test
 * has to let the main run loop work before it reads the results. Simulator calls that can refuse
 * return an error, so a false result means the call was accepted.
 */
#include "platform/services/Altimeter.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MotionActivityManager.h"
#include "platform/services/MotionError.h"
#include "platform/services/MotionSimulator.h"
#include "tests/support/CompletionOutcome.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The readings an altimeter handed over, and whether each came on the main thread.
struct Readings {
    // The closure captures `this`, so the struct must stay in place and outlive the altimeter that
    // holds the handler; the tests declare it first for that reason. The flag is ANDed, so a
    // single call off the main thread leaves it false for good.
    pf::Altimeter::Handler handler() {
        return [this](std::optional<pf::AltitudeData> data, pf::Error error) {
            onMainThread = onMainThread && pf::RunLoop::isMainThread();
            if (data) pressures.push_back(data->pressure);
            if (error) errors.push_back(error);
        };
    }
    std::vector<double> pressures;
    std::vector<pf::Error> errors;
    // Starts true, so it says something only once a reading or an error has been recorded.
    bool onMainThread = true;
};

class MotionTest : public ::testing::Test {
protected:
    // Declared before `device`, because members are initialized in order and the environment has
    // to stand before the current simulator is asked for.
    testsupport::TestEnvironment environment;
    std::shared_ptr<pf::MotionSimulator> device = pf::MotionSimulator::current();
};

TEST_F(MotionTest, ReadingsReachTheQueueWhileUpdatesRun) {
    EXPECT_TRUE(pf::Altimeter::isRelativeAltitudeAvailable());
    Readings readings;
    pf::Altimeter altimeter;
    altimeter.startRelativeAltitudeUpdates(pf::OperationQueue::mainQueue(), readings.handler());
    EXPECT_EQ(device->runningAltimeters(), 1u);
    ASSERT_FALSE(device->deliverAltitude(0, 101.325));
    ASSERT_FALSE(device->deliverAltitude(-1.5, 101.34));
    // The handler has been given the main queue, so the two readings are looked at only after the
    // loop has drained.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(readings.pressures, (std::vector<double>{101.325, 101.34}));
    EXPECT_TRUE(readings.onMainThread);

    altimeter.stopRelativeAltitudeUpdates();
    // The device still accepts a reading with no altimeter running; the count staying at 2 shows
    // that it reached no handler.
    ASSERT_FALSE(device->deliverAltitude(0, 100));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(readings.pressures.size(), 2u);
    EXPECT_EQ(device->runningAltimeters(), 0u);

    {
        // The inner scope ends the altimeter's life before the count is read.
        pf::Altimeter dropped;
        dropped.startRelativeAltitudeUpdates(pf::OperationQueue::mainQueue(), readings.handler());
    }
    EXPECT_EQ(device->runningAltimeters(), 0u);  // dropping an altimeter stops it
}

TEST_F(MotionTest, ImpossibleReadingsAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero, negative and far too high pressures are refused, and so is NaN in either place. Each
    // NaN is paired with an ordinary value, so it alone causes the refusal. Only the first pair
    // names its type; the braced ones take theirs from it.
    for (auto [altitude, pressure] : {std::pair{0.0, 0.0}, {0.0, -101.3}, {0.0, 250.0}, {nan, 101.3}, {0.0, nan}}) {
        EXPECT_TRUE(device->deliverAltitude(altitude, pressure)) << altitude << " " << pressure;
    }
    EXPECT_FALSE(device->deliverAltitude(8848, 31.4));  // the top of the world still reads
    device->setRelativeAltitudeAvailable(false);
    EXPECT_FALSE(pf::Altimeter::isRelativeAltitudeAvailable());
    // An ordinary reading, refused here only because the barometer has been switched off.
    EXPECT_TRUE(device->deliverAltitude(0, 101.3));

    Readings readings;
    pf::Altimeter altimeter;
    altimeter.startRelativeAltitudeUpdates(pf::OperationQueue::mainQueue(), readings.handler());
    EXPECT_EQ(device->runningAltimeters(), 0u);  // nothing starts without a barometer
}

TEST_F(MotionTest, WithoutMotionAccessTheAltimeterReportsIt) {
    device->setMotionAccessAllowed(false);
    Readings readings;
    pf::Altimeter altimeter;
    altimeter.startRelativeAltitudeUpdates(pf::OperationQueue::mainQueue(), readings.handler());
    // The refusal arrives through the handler like a reading does, so it too needs the loop to
    // run.
    pf::RunLoop::main().runUntilIdle();
    ASSERT_EQ(readings.errors.size(), 1u);
    EXPECT_EQ(readings.errors[0], pf::Error(pf::MotionError::kDomain, pf::MotionError::kMotionActivityNotAuthorized));
}

TEST_F(MotionTest, AnActivityQueryIsAnsweredOrFailsWith104) {
    // One instant anchors both activities and the query windows, so their distances are exact.
    const pf::Date now = pf::Date::now();
    pf::MotionActivity walking{now.dateByAddingTimeInterval(-600), pf::MotionActivity::Confidence::High};
    walking.walking = true;
    pf::MotionActivity still{now.dateByAddingTimeInterval(-60), pf::MotionActivity::Confidence::Medium};
    still.stationary = true;
    ASSERT_FALSE(device->setActivities({walking, still}));
    // Activities must be given oldest first: starts at -600 and -60 seconds are accepted, the
    // reverse is refused.
    EXPECT_TRUE(device->setActivities({still, walking}));

    pf::MotionActivityManager manager;
    using Outcome = testsupport::CompletionOutcome<std::vector<pf::MotionActivity>, pf::Error>;
    Outcome recent;
    // The window opens 120 seconds ago. Walking began 600 seconds ago and is left out, although
    // standing still follows it only 60 seconds ago, so an activity is chosen by its start and not
    // by overlap.
    manager.queryActivityStarting(now.dateByAddingTimeInterval(-120), now, pf::OperationQueue::mainQueue(), recent.receiver());
    ASSERT_TRUE(recent.wait());
    EXPECT_TRUE(recent.onMainThread);
    ASSERT_EQ(std::get<0>(recent.values).size(), 1u);
    EXPECT_TRUE(std::get<0>(recent.values)[0].stationary);
    EXPECT_FALSE(std::get<1>(recent.values));

    Outcome nowToNow;  // the barometer row asks for exactly this, only to trigger the access prompt
    manager.queryActivityStarting(now, now, pf::OperationQueue::mainQueue(), nowToNow.receiver());
    ASSERT_TRUE(nowToNow.wait());
    // A window of no length is a valid query that is answered with an empty list.
    EXPECT_TRUE(std::get<0>(nowToNow.values).empty());

    device->setActivityAvailable(false);
    EXPECT_FALSE(pf::MotionActivityManager::isActivityAvailable());
    Outcome unavailable;
    // The same query was answered above, so the error comes from the changed availability alone.
    manager.queryActivityStarting(now, now, pf::OperationQueue::mainQueue(), unavailable.receiver());
    ASSERT_TRUE(unavailable.wait());
    EXPECT_EQ(std::get<1>(unavailable.values), pf::Error(pf::MotionError::kDomain, 104));
}

}  // namespace
