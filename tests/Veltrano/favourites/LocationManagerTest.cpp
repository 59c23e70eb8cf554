/*
 * Drives the app's shared location wrapper through a simulated device and a virtual clock, and
 * checks when it looks for a fix, what it answers and what it announces. The usual path is to
 * start updates, let the device deliver or fail, then run the main loop so that the wrapper and
 * its observers react. The fixture collects the wrapper's notices, and the crash reporter's lines
 * show what was logged. Freshness turns on a limit of 600 seconds, which the tests reach by moving
 * the clock instead of waiting.
 */
#include <gtest/gtest.h>

#include "Veltrano/favourites/LocationManager.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/location/LocationError.h"
#include "platform/location/LocationSimulator.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/presentation/AlertAction.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

using app::LocationManager;
using pf::LocationAuthorizationStatus;

namespace {

// Places a degree apart, so the distance filter lets each through.
pf::Location fixAt(double latitude, pf::Date when) { return pf::Location({latitude, 13.0}, 0, 65, -1, when); }

// Matches by substring, so a test can look for a message without its variable end. SetUp clears
// the log, which keeps the counts to one test.
std::vector<std::string> loggedWith(const std::string& part) {
    std::vector<std::string> found;
    for (const auto& line : pf::CrashReporter::shared().lines())
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

class LocationManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Access is granted before the test body first asks for a location; tests about refusal
        // change it later.
        device->setAuthorizationStatus(LocationAuthorizationStatus::AuthorizedWhenInUse);
        pf::CrashReporter::shared().clear();
    }
    LocationManager& wrapper() { return LocationManager::shared(); }
    bool updating() { return wrapper().platformManager().isUpdatingLocation(); }
    pf::Date now() { return env.clock().now(); }
    // The wrapper looks for a fix and the device answers with `fixes`.
    void deliver(std::vector<pf::Location> fixes) {
        // Updates have to be running before the device can deliver to the wrapper. A failed ASSERT
        // below leaves just this helper, not the calling test, so callers check the outcome
        // themselves.
        wrapper().updateLocationIfStale();
        ASSERT_FALSE(device->deliverLocations(std::move(fixes)));
        pf::RunLoop::main().runUntilIdle();
    }

    testsupport::TestEnvironment env;
    // Fetched after env is built, so it is the device of this sandbox. A test that makes a further
    // environment must ask for current() again.
    std::shared_ptr<pf::LocationSimulator> device = pf::LocationSimulator::current();
    // Declared before the token, because the observer registered there pushes into it.
    std::vector<pf::Notification> notices;
    pf::NotificationToken token = pf::NotificationCenter::defaultCenter().addObserver(
        LocationManager::kDidUpdateLocationNotification, nullptr, [this](const pf::Notification& n) { notices.push_back(n); });
};

}  // namespace

TEST_F(LocationManagerTest, MadeIdleWithKilometreAccuracyAndA500MetreFilter) {
    EXPECT_FALSE(updating());
    EXPECT_EQ(wrapper().platformManager().desiredAccuracy(), pf::LocationManager::kAccuracyKilometer);
    EXPECT_EQ(wrapper().platformManager().distanceFilter(), 500);
    EXPECT_EQ(&LocationManager::shared(), &wrapper());
    EXPECT_STREQ(LocationManager::didUpdateLocationNotification(), "LocationManager.didUpdateLocationNotification");
}

// 600 seconds is already stale. At that age currentLocation still answers with the old fix and
// starts updates, while currentLocationOrNil answers nothing and starts nothing.
TEST_F(LocationManagerTest, AFixIsFreshBelow600Seconds) {
    struct Case {
        double age;
        bool orNil;  // read with currentLocationOrNil
        bool answered;
        bool startsUpdates;
    } cases[] = {{599, false, true, false}, {600, false, true, true}, {601, false, true, true},
                 {599, true, true, false},  {600, true, false, false}, {601, true, false, false}};
    for (const auto& c : cases) {
        // Each row gets its own environment and fix, so neither an age nor running updates carry
        // over. The fixture's deliver() is not used because it works with the outer device and
        // clock.
        testsupport::TestEnvironment fresh;
        pf::LocationSimulator::current()->setAuthorizationStatus(LocationAuthorizationStatus::AuthorizedWhenInUse);
        auto& shared = LocationManager::shared();
        shared.updateLocationIfStale();
        ASSERT_FALSE(pf::LocationSimulator::current()->deliverLocations({fixAt(52, fresh.clock().now())}));
        pf::RunLoop::main().runUntilIdle();
        ASSERT_FALSE(shared.platformManager().isUpdatingLocation()) << "a fresh fix stops the updates";
        // The fix was stamped with the present virtual time, so advancing the clock by the age
        // gives it exactly that age.
        fresh.clock().advance(c.age);
        const auto answer = c.orNil ? shared.currentLocationOrNil() : shared.currentLocation();
        EXPECT_EQ(answer.has_value(), c.answered) << c.age << (c.orNil ? " or nil" : "");
        EXPECT_EQ(shared.platformManager().isUpdatingLocation(), c.startsUpdates) << c.age << (c.orNil ? " or nil" : "");
    }
}

TEST_F(LocationManagerTest, OnlyTheLastFixCountsAndAFreshOneIsAnnouncedOnTheNextTurn) {
    // The first two fixes are fresh, yet the batch is judged by its last one. At 700 seconds that
    // is past the limit, so nothing is stored or announced and the updates go on.
    deliver({fixAt(50, now()), fixAt(51, now()), fixAt(52, now().dateByAddingTimeInterval(-700))});
    EXPECT_FALSE(wrapper().currentLocationOrNil()) << "the last one is 700 s old";
    EXPECT_TRUE(updating());
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(loggedWith("New *invalid* location from didUpdateToLocations <52.0").size(), 1u);

    // Set from inside a second observer, because looking after the run loop has turned could not
    // tell whether storing and stopping came before or after the notice.
    bool storedFirst = false;
    auto early = pf::NotificationCenter::defaultCenter().addObserver(
        LocationManager::kDidUpdateLocationNotification, nullptr, [&](const pf::Notification&) {
            storedFirst = wrapper().currentLocationOrNil().has_value() && !updating();
        });
    const pf::Location fix = fixAt(54, now());
    // No new start is needed: the stale fix left the updates running.
    ASSERT_FALSE(device->deliverLocations({fix}));
    pf::RunLoop::main().runUntilIdle();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(storedFirst) << "stored and stopped before the notice";
    EXPECT_EQ(notices[0].sender, &wrapper());
    // The notice carries the location itself under "newLocation", so an observer need not ask the
    // wrapper for it.
    auto posted = notices[0].userInfo.at("newLocation").objectAs<pf::Location>();
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->coordinate().latitude, 54);
    EXPECT_EQ(loggedWith("New location from didUpdateToLocations " + fix.description()).size(), 1u);
    EXPECT_FALSE(wrapper().platformManager().delegate()) << "cleared until the next start";
}

TEST_F(LocationManagerTest, ARealFailureStopsAndAnnouncesWithoutUserInfoCodeZeroGoesOn) {
    wrapper().updateLocationIfStale();
    // An unknown location counts as passing: it is logged, but the wrapper keeps looking and tells
    // nobody.
    ASSERT_FALSE(device->failWithError(pf::LocationError::kLocationUnknown));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(updating());
    EXPECT_EQ(loggedWith("Error occurred getting current location : ").size(), 1u);

    ASSERT_FALSE(device->failWithError(pf::LocationError::kDenied));
    pf::RunLoop::main().runUntilIdle();
    ASSERT_EQ(notices.size(), 1u);
    // The empty userInfo is how an observer tells a failure from a new fix, since both use the
    // same notification.
    EXPECT_TRUE(notices[0].userInfo.empty());
    EXPECT_FALSE(updating());
}

TEST_F(LocationManagerTest, ResigningStopsAndBecomingActiveStartsWhenAllowedAndStale) {
    wrapper().updateLocationIfStale();
    pf::NotificationCenter::defaultCenter().post(pf::ApplicationWillResignActiveNotification);
    EXPECT_FALSE(updating());
    // This differs from stopping on a fresh fix, which clears the delegate.
    EXPECT_TRUE(wrapper().platformManager().delegate()) << "the delegate stays";
    // No fix has been delivered yet, which counts as stale, and access is granted, so updates
    // start again.
    pf::NotificationCenter::defaultCenter().post(pf::ApplicationDidBecomeActiveNotification);
    EXPECT_TRUE(updating());

    deliver({fixAt(52, now())});
    ASSERT_FALSE(updating());
    pf::NotificationCenter::defaultCenter().post(pf::ApplicationDidBecomeActiveNotification);
    EXPECT_FALSE(updating()) << "a fresh fix is held";
    // The fix is now exactly at the stale limit, so the missing access is the one thing left to
    // prevent a start.
    env.clock().advance(600);
    device->setAuthorizationStatus(LocationAuthorizationStatus::Denied);
    pf::NotificationCenter::defaultCenter().post(pf::ApplicationDidBecomeActiveNotification);
    EXPECT_FALSE(updating()) << "no access";
    EXPECT_TRUE(wrapper().currentLocation()) << "a stale fix is answered all the same";
}

// A status that is not yet determined counts as enabled, so the user gets no alert before having
// been asked. Denied and restricted differ in text because one points to the system settings and
// the other to parental controls.
TEST_F(LocationManagerTest, ServicesAreOffOnlyWhenDeniedOrRestrictedAndTheAlertsSaySo) {
    constexpr const char* kDenied =
        "Localization service access denied. Check your system settings and allow Veltrano to access Location "
        "Services to use this feature.";
    constexpr const char* kRestricted = "Localization service access denied. Localization is disabled in parental controls.";
    struct Case {
        LocationAuthorizationStatus status;
        bool enabled;
        const char* message;  // of the no-services alert; none: no alert
    } cases[] = {{LocationAuthorizationStatus::NotDetermined, true, nullptr},
                 {LocationAuthorizationStatus::AuthorizedAlways, true, nullptr},
                 {LocationAuthorizationStatus::AuthorizedWhenInUse, true, nullptr},
                 {LocationAuthorizationStatus::Denied, false, kDenied},
                 {LocationAuthorizationStatus::Restricted, false, kRestricted}};
    auto window = std::make_shared<pf::ui::Window>();
    for (const auto& c : cases) {
        auto screen = std::make_shared<pf::ui::ViewController>();
        // A new screen for each row keeps one row's alert from being taken for the next one's.
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        device->setAuthorizationStatus(c.status);
        EXPECT_EQ(LocationManager::locationServicesEnabled(), c.enabled) << static_cast<int>(c.status);
        LocationManager::showNoLocationServicesMessageIn(*screen);
        pf::RunLoop::main().runUntilIdle();
        // Casting a null pointer gives null, so a screen that presents nothing ends up as "no
        // alert" without a separate check.
        auto* alert = dynamic_cast<pf::ui::AlertController*>(screen->presentedViewController());
        ASSERT_EQ(alert != nullptr, c.message != nullptr) << static_cast<int>(c.status);
        if (!alert) continue;
        EXPECT_EQ(alert->alertTitle(), "Localization unavailable");
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(alert->preferredStyle(), pf::ui::AlertController::Style::Alert);
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions()[0]->title(), "OK");
        EXPECT_EQ(alert->actions()[0]->style(), pf::ui::AlertAction::Style::Default);
    }
    // The device is still restricted from the last row, and this alert speaks of a failed search
    // all the same: its text does not follow the access status.
    auto screen = std::make_shared<pf::ui::ViewController>();
    window->setRootViewController(screen);
    LocationManager::showLocationErrorMessageIn(*screen);
    pf::RunLoop::main().runUntilIdle();
    auto* alert = dynamic_cast<pf::ui::AlertController*>(screen->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Not Found");
    EXPECT_EQ(alert->message(), "You could not be located");
    EXPECT_EQ(alert->actionTitles(), (std::vector<std::string>{"OK"}));
}
