/*
 * Drives location managers through a simulated device and reads what their delegates heard. A test
 * scripts the device with fixes, failures or prompt answers, runs the main loop until it is idle,
 * and then inspects the recording delegate, because messages arrive through that loop. The
 * device's scripting calls return an error, so a false result means the step was accepted. The
 * device's newest fix is shared by the managers, while the distance filter and the updating state
 * belong to each one. The last test checks the distance calculation on its own.
 */
#include "platform/location/LocationManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/location/LocationError.h"
#include "platform/location/LocationSimulator.h"
#include "tests/platform/location/LocationTestSupport.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Status = pf::LocationAuthorizationStatus;
using Prompt = pf::LocationSimulator::Prompt;
using locationtest::fixAt;
using locationtest::kBerlin;
using locationtest::northOf;
using locationtest::RecordingDelegate;

class LocationManagerTest : public ::testing::Test {
protected:
    LocationManagerTest() {
        // The delegate is attached before access is granted, so whatever the grant sends it
        // arrives in the run below and is cleared. Tests then start with access and an empty list
        // of statuses.
        manager->setDelegate(delegate);
        device->setAuthorizationStatus(Status::AuthorizedWhenInUse);
        pf::RunLoop::main().runUntilIdle();
        delegate->statuses.clear();
    }

    // The assertion leaves only this helper, not the test that called it: after a refused batch
    // the test goes on and fails at its own expectations.
    void deliver(std::vector<pf::Location> fixes) {
        ASSERT_FALSE(device->deliverLocations(std::move(fixes)));
        pf::RunLoop::main().runUntilIdle();
    }

    // Members are built in this order, so the environment exists before the simulator and the
    // manager are obtained, and outlives them.
    testsupport::TestEnvironment environment;
    std::shared_ptr<pf::LocationSimulator> device = pf::LocationSimulator::current();
    std::shared_ptr<pf::LocationManager> manager = pf::LocationManager::create();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(LocationManagerTest, DistanceFilterHoldsFixesCloserThanItToTheLastDelivered) {
    struct Case {
        double metres;
        bool delivered;
    };
    // The limit itself passes: with a filter of 500, a fix 499 m away is held and one at exactly
    // 500 m is delivered.
    const Case cases[] = {{499, false}, {500, true}, {501, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        // Each case needs a new manager. It has no last delivered fix yet, so its first fix passes
        // even though the device already holds those of the case before.
        auto filtered = pf::LocationManager::create();
        auto heard = std::make_shared<RecordingDelegate>();
        filtered->setDelegate(heard);
        filtered->setDistanceFilter(500);
        filtered->startUpdatingLocation();
        const pf::Location first = fixAt(kBerlin);
        deliver({first});
        deliver({northOf(first, c.metres)});
        // One update for the first fix, and a second only if the moved fix got through the filter.
        ASSERT_EQ(heard->updates.size(), c.delivered ? 2u : 1u);
        if (c.delivered) {
            EXPECT_NEAR(heard->updates[1][0].distanceFromLocation(first), c.metres, 1e-6);
        }
    }
}

TEST_F(LocationManagerTest, FilterMeasuresFromTheLastDeliveredFixNotTheLastHeldOne) {
    manager->setDistanceFilter(500);
    manager->startUpdatingLocation();
    const pf::Location first = fixAt(kBerlin);
    // All four fixes go in as one batch, so the two that pass arrive together in a single update.
    deliver({first, northOf(first, 300), northOf(first, 600), northOf(first, 900)});
    // 300 m is held; 600 m passes; 900 m is only 300 m beyond that.
    ASSERT_EQ(delegate->updates.size(), 1u);
    ASSERT_EQ(delegate->updates[0].size(), 2u);
    EXPECT_NEAR(delegate->updates[0][1].distanceFromLocation(first), 600, 1e-6);
    EXPECT_NEAR(manager->location()->distanceFromLocation(first), 900, 1e-6);  // the device still knows it
}

TEST_F(LocationManagerTest, FixesKeepTheirTimestampsSoTheirAgeCanBeJudged) {
    manager->startUpdatingLocation();
    const pf::Date now = pf::Date::now();
    // The ages grow, so each fix is older than the one before it. It is delivered all the same and
    // becomes `location()`, which follows the order of arrival and not the timestamps.
    for (double age : {599.0, 600.0, 601.0}) {
        SCOPED_TRACE(age);
        deliver({fixAt(kBerlin, now.dateByAddingTimeInterval(-age))});
        ASSERT_FALSE(delegate->updates.empty());
        EXPECT_DOUBLE_EQ(now.timeIntervalSinceDate(delegate->updates.back()[0].timestamp()), age);
        EXPECT_DOUBLE_EQ(now.timeIntervalSinceDate(manager->location()->timestamp()), age);
    }
    EXPECT_TRUE(delegate->allOnMainThread);
}

TEST_F(LocationManagerTest, LocationKeepsTheNewestFixAfterUpdatesStop) {
    EXPECT_FALSE(manager->location());
    manager->startUpdatingLocation();
    const pf::Location fix = fixAt(kBerlin);
    // Two fixes in one batch make one update, and the last of them counts as the newest.
    deliver({northOf(fix, 5000), fix});
    manager->stopUpdatingLocation();
    deliver({northOf(fix, 1000)});  // heard by the device, not by the stopped manager

    // Still the single update from before the stop, although `location()` below has moved on to
    // the later fix.
    EXPECT_EQ(delegate->updates.size(), 1u);
    EXPECT_FALSE(manager->isUpdatingLocation());
    ASSERT_TRUE(manager->location());
    EXPECT_NEAR(manager->location()->distanceFromLocation(fix), 1000, 1e-6);
    // Another manager, which never started, reads the same newest fix.
    EXPECT_NEAR(pf::LocationManager::create()->location()->distanceFromLocation(fix), 1000, 1e-6);
}

TEST_F(LocationManagerTest, NothingReachesTheApplicationWithoutAccess) {
    manager->startUpdatingLocation();
    // Access goes before the main loop has run, so the fix delivered next finds the manager still
    // updating but without permission. The device accepts it, yet neither the delegate nor
    // `location()` shows it.
    device->setAuthorizationStatus(Status::Denied);
    deliver({fixAt(kBerlin)});
    EXPECT_TRUE(delegate->updates.empty());
    EXPECT_FALSE(manager->location());
    ASSERT_EQ(delegate->errors.size(), 1u);  // losing access while updating
    EXPECT_EQ(delegate->errors[0].code(), pf::LocationError::kDenied);
    EXPECT_EQ(delegate->statuses, std::vector<Status>{Status::Denied});

    // Starting again while denied reports the refusal again.
    manager->startUpdatingLocation();
    pf::RunLoop::main().runUntilIdle();
    ASSERT_EQ(delegate->errors.size(), 2u);
    EXPECT_EQ(delegate->errors[1], pf::Error(pf::LocationError::kDomain, pf::LocationError::kDenied));
}

TEST_F(LocationManagerTest, HardwareFailuresReachUpdatingManagersOnly) {
    // The device accepts the failure, but the manager has not been started, so its delegate hears
    // nothing.
    EXPECT_FALSE(device->failWithError(pf::LocationError::kLocationUnknown));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(delegate->errors.empty());

    manager->startUpdatingLocation();
    EXPECT_FALSE(device->failWithError(pf::LocationError::kLocationUnknown));
    pf::RunLoop::main().runUntilIdle();
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(delegate->errors[0].domain(), pf::LocationError::kDomain);
    EXPECT_EQ(delegate->errors[0].code(), pf::LocationError::kLocationUnknown);
    EXPECT_TRUE(manager->isUpdatingLocation());  // the manager keeps trying; the delegate decides
}

TEST_F(LocationManagerTest, TheScriptRefusesWhatNoHardwareCouldReport) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const pf::Date now = pf::Date::now();
    // Each row breaks one rule: latitude above 90, longitude below -180, a coordinate that is no
    // number, a negative or undefined third argument, an undefined second argument together with a
    // positive fourth, and a timestamp one second ahead. A fourth argument of -1 is not what gets
    // a row refused, since the accepted fix at the end has it too.
    const std::vector<pf::Location> impossible = {
        pf::Location({90.5, 13}, 0, 10, -1, now),
        pf::Location({52, -180.01}, 0, 10, -1, now),
        pf::Location({nan, 13}, 0, 10, -1, now),
        pf::Location({52, 13}, 0, -1, -1, now),
        pf::Location({52, 13}, 0, nan, -1, now),
        pf::Location({52, 13}, nan, 10, 5, now),
        pf::Location({52, 13}, 0, 10, -1, now.dateByAddingTimeInterval(1)),
    };
    manager->startUpdatingLocation();
    for (const pf::Location& fix : impossible) {
        SCOPED_TRACE(fix.description());
        // A good fix comes first in the batch to show that one bad fix refuses all of it: the
        // checks below find no update and no newest location.
        EXPECT_TRUE(device->deliverLocations({fixAt(kBerlin), fix}));
    }
    EXPECT_TRUE(device->deliverLocations({}));
    // `kNetwork` is not accepted as a hardware failure, unlike `kLocationUnknown` in the test
    // above.
    EXPECT_TRUE(device->failWithError(pf::LocationError::kNetwork));
    // Run the loop before looking, or a message still queued would go unnoticed.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(delegate->updates.empty());
    EXPECT_TRUE(delegate->errors.empty());
    EXPECT_FALSE(device->newestLocation());

    // The edges themselves are places on earth.
    EXPECT_FALSE(device->deliverLocations({pf::Location({-90, 180}, 0, 0, -1, now)}));
}

TEST(LocationAuthorizationTest, PromptsAndTheirAnswers) {
    struct Case {
        const char* what;
        Status before;
        Prompt asked;
        std::optional<Status> answer;  // none: no prompt shows
        Status after;
        bool changeHeard;
    };
    // A prompt shows only where a choice is still open: with nothing decided, or when access while
    // in use may grow to always. A refusal, a restriction or access already wider than the request
    // shows none. In the declined upgrade the answer equals the status before, so the delegate
    // hears no change.
    const Case cases[] = {
        {"when in use, allowed", Status::NotDetermined, Prompt::WhenInUse, Status::AuthorizedWhenInUse,
         Status::AuthorizedWhenInUse, true},
        {"when in use, denied", Status::NotDetermined, Prompt::WhenInUse, Status::Denied, Status::Denied, true},
        {"always, allowed", Status::NotDetermined, Prompt::Always, Status::AuthorizedAlways, Status::AuthorizedAlways, true},
        {"always, only while in use", Status::NotDetermined, Prompt::Always, Status::AuthorizedWhenInUse,
         Status::AuthorizedWhenInUse, true},
        {"upgrade to always", Status::AuthorizedWhenInUse, Prompt::Always, Status::AuthorizedAlways,
         Status::AuthorizedAlways, true},
        {"upgrade declined", Status::AuthorizedWhenInUse, Prompt::Always, Status::AuthorizedWhenInUse,
         Status::AuthorizedWhenInUse, false},
        {"asked again after a refusal", Status::Denied, Prompt::WhenInUse, std::nullopt, Status::Denied, false},
        {"parental controls", Status::Restricted, Prompt::Always, std::nullopt, Status::Restricted, false},
        {"when in use while always", Status::AuthorizedAlways, Prompt::WhenInUse, std::nullopt, Status::AuthorizedAlways,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new environment for each row; the simulator and the manager are obtained after it so
        // that they belong to this case.
        testsupport::TestEnvironment environment;
        auto device = pf::LocationSimulator::current();
        device->setAuthorizationStatus(c.before);
        auto manager = pf::LocationManager::create();
        auto delegate = std::make_shared<RecordingDelegate>();
        manager->setDelegate(delegate);
        // Setting the starting status and the delegate may queue messages of their own. They are
        // run and dropped here, so that `statuses` holds only what the request and its answer
        // cause.
        pf::RunLoop::main().runUntilIdle();
        delegate->statuses.clear();

        c.asked == Prompt::Always ? manager->requestAlwaysAuthorization() : manager->requestWhenInUseAuthorization();
        ASSERT_EQ(device->pendingPrompt().has_value(), c.answer.has_value());
        // Requests that cannot show a prompt are not counted, so the count stays 0 for them.
        EXPECT_EQ(device->promptRequests(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_FALSE(device->answerPrompt(*c.answer));
        }
        pf::RunLoop::main().runUntilIdle();

        EXPECT_EQ(pf::LocationManager::authorizationStatus(), c.after);
        EXPECT_EQ(delegate->statuses, c.changeHeard ? std::vector<Status>{c.after} : std::vector<Status>{});
        EXPECT_FALSE(device->pendingPrompt());
        EXPECT_TRUE(delegate->allOnMainThread);
    }
}

// The main loop is never run here: prompts, answers and the authorization status take effect at
// once, and only messages to delegates need the loop.
TEST(LocationAuthorizationTest, APromptOffersOnlyItsOwnChoices) {
    testsupport::TestEnvironment environment;
    auto device = pf::LocationSimulator::current();
    auto manager = pf::LocationManager::create();
    EXPECT_TRUE(device->answerPrompt(Status::AuthorizedWhenInUse));  // nothing asked yet

    manager->requestWhenInUseAuthorization();
    manager->requestWhenInUseAuthorization();  // one prompt shows, however often the application asks
    // Both requests are counted, although a single answer settles them.
    EXPECT_EQ(device->promptRequests(), 2);
    // The prompt for use while the application is open can be answered only with that access or
    // with a denial. A refused answer changes nothing: the prompt stays pending and still takes a
    // valid one.
    EXPECT_TRUE(device->answerPrompt(Status::AuthorizedAlways));
    EXPECT_TRUE(device->answerPrompt(Status::Restricted));
    EXPECT_TRUE(device->answerPrompt(Status::NotDetermined));
    EXPECT_EQ(device->pendingPrompt(), Prompt::WhenInUse);
    EXPECT_FALSE(device->answerPrompt(Status::AuthorizedWhenInUse));

    manager->requestAlwaysAuthorization();
    EXPECT_TRUE(device->answerPrompt(Status::Denied));  // the upgrade prompt cannot take access away
    EXPECT_EQ(pf::LocationManager::authorizationStatus(), Status::AuthorizedWhenInUse);
}

TEST(LocationTest, DistanceIsTheGreatCircleOnTheMeanSphere) {
    const pf::Location berlin({52.52, 13.405});
    const pf::Location hamburg({53.5511, 9.9937});
    // About 255.2 km, with 600 m of tolerance for the reference figure.
    EXPECT_NEAR(berlin.distanceFromLocation(hamburg), 255'200, 600);
    EXPECT_NEAR(hamburg.distanceFromLocation(berlin), berlin.distanceFromLocation(hamburg), 1e-6);
    EXPECT_DOUBLE_EQ(berlin.distanceFromLocation(berlin), 0);
    // Subtracting 180 gives a longitude of -166.595; adding it would give 193.405, which is out of
    // range.
    const pf::Location antipode({-52.52, 13.405 - 180});
    // Half the circumference of a sphere with a radius of 6,371,008.8 m, pi times the radius, is
    // about 20,015,114 m. This is the greatest distance two points can have, where rounding could
    // push an inverse sine or cosine out of its domain.
    EXPECT_NEAR(berlin.distanceFromLocation(antipode), 20'015'115, 10);
}

}  // namespace
