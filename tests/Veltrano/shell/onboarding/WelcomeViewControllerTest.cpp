/*
 * Checks when the welcome pages are due and how they lead from the intro over notifications to
 * location. The first half is a question answered through a completion; the second is a page
 * controller that is presented over a root screen and turned by its pages' buttons. Location and
 * notification states come from simulators, and their answers may arrive through a worker and the
 * main queue, so the tests run the main loop until an expected change shows. Where nothing should
 * change, they wait until the pending work is done and look then.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/neighbours/ShellNeighbours.h"
#include "Veltrano/shell/onboarding/LocationPermissionViewController.h"
#include "Veltrano/shell/onboarding/NotificationPermissionViewController.h"
#include "Veltrano/shell/onboarding/WelcomeIntroViewController.h"
#include "Veltrano/shell/onboarding/WelcomeViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "Veltrano/favourites/LocationManager.h"
#include "platform/location/LocationSimulator.h"
#include "platform/services/NotificationSimulator.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/storyboard/Storyboard.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WorkDone.h"

namespace {

using app::WelcomeViewController;
using pf::LocationAuthorizationStatus;
using pf::RunLoop;
using NotificationStatus = pf::NotificationSettings::AuthorizationStatus;

constexpr const char* kDeniedText =
    "Localization service access denied. Check your system settings and allow Veltrano to access Location Services "
    "to use this feature.";

// Whether the shared wrapper looks for a fix (reading it without one starts the updates).
bool sharedWrapperUpdates() { return app::LocationManager::shared().platformManager().isUpdatingLocation(); }

// The storyboard is registered before each test because present() instantiates its pages by name.
// The delegate is cleared afterwards, since some tests install one in the shared application.
class WelcomeTest : public ::testing::Test {
protected:
    void SetUp() override { WelcomeViewController::registerStoryboard(); }
    void TearDown() override { pf::ui::Application::shared().setDelegate(nullptr); }

    static void setLocation(LocationAuthorizationStatus status) {
        pf::LocationSimulator::current()->setAuthorizationStatus(status);
    }
    void setNotifications(NotificationStatus status) {
        // A simulator that was told nothing counts as undecided, so this status needs no call.
        if (status != NotificationStatus::NotDetermined) notifications.setAuthorization(status, 7);
    }
    // What the test answers, and whether it answered before returning.
    static std::pair<std::optional<bool>, bool> ask() {
        // Stays empty if no answer arrives within the wait, and an empty optional equals neither
        // true nor false, so the caller's comparison fails instead of passing by chance.
        std::optional<bool> answer;
        WelcomeViewController::shouldShowWelcomeScreenWithCompletionHandler([&](bool show) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread());
            answer = show;
        });
        // Has to be read before the loop below runs: it is true just when the completion was
        // called inside the question itself.
        const bool atOnce = answer.has_value();
        RunLoop::main().runUntil([&] { return answer.has_value(); }, 10);
        return {answer, atOnce};
    }
    // The first call fixes the id for the rest of the process. It must therefore be made on the
    // main thread before an answer can arrive, or a worker's id would be taken for the main one.
    static std::thread::id mainThread() {
        static const std::thread::id id = std::this_thread::get_id();
        return id;
    }

    // The pages presented over a root screen of a window.
    std::shared_ptr<WelcomeViewController> present() {
        // Root and window are kept in the fixture, so they stay alive after this returns and
        // dismissed() can look at the root. A second call replaces both.
        root = std::make_shared<pf::ui::ViewController>();
        window = std::make_shared<pf::ui::Window>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        auto welcome = pf::ui::Storyboard::named("welcome")->instantiate<WelcomeViewController>("WelcomeViewController");
        root->presentViewController(welcome, false);
        RunLoop::main().runUntilIdle();
        return welcome;
    }
    template <class Page>
    static Page* current(WelcomeViewController& welcome) {
        // Null means that the page shown is of another type or that there is none, which is how
        // the tests ask which page is up.
        return welcome.viewControllers().empty() ? nullptr : dynamic_cast<Page*>(welcome.viewControllers().front().get());
    }
    // The notification centre answers on a worker and the page acts on that on the main queue:
    // done once the workers are idle and the main queue holds nothing more. For checks that
    // nothing (more) happened; a test that waits for a change waits for that change.
    [[nodiscard]] static bool settle() { return testsupport::workDone(); }
    // Needs a root, so present() or an equivalent setup must have run before.
    bool dismissed() const { return root->presentedViewController() == nullptr; }

    testsupport::TestEnvironment env;
    pf::NotificationSimulator notifications;
    std::shared_ptr<pf::ui::ViewController> root;
    std::shared_ptr<pf::ui::Window> window;
};

// Works through the question's decision. A stored flag answers no at once, and an undecided
// location answers yes at once. With the location decided, the notification status has to be
// fetched, so the answer comes later: Denied with undecided notifications gives yes,
// AuthorizedWhenInUse with Denied gives no.
TEST_F(WelcomeTest, DueWhenNeverShownAndAPermissionIsOpenAnsweringAtOnceOnlyWithoutAsking) {
    // Records this thread as the main one before the first question can be answered.
    mainThread();
    struct Case {
        bool flag;
        LocationAuthorizationStatus location;
        NotificationStatus notification;
        bool show;
        bool atOnce;
    };
    const Case cases[] = {
        {true, LocationAuthorizationStatus::NotDetermined, NotificationStatus::NotDetermined, false, true},
        {false, LocationAuthorizationStatus::NotDetermined, NotificationStatus::NotDetermined, true, true},
        {false, LocationAuthorizationStatus::NotDetermined, NotificationStatus::Authorized, true, true},
        {false, LocationAuthorizationStatus::Denied, NotificationStatus::NotDetermined, true, false},
        {false, LocationAuthorizationStatus::AuthorizedWhenInUse, NotificationStatus::Denied, false, false},
        {false, LocationAuthorizationStatus::Restricted, NotificationStatus::Authorized, false, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own environment and simulator, so neither the stored flag nor a
        // permission carries over from the case before.
        testsupport::TestEnvironment fresh;
        pf::NotificationSimulator simulator;
        if (c.flag) pf::UserDefaults::standardUserDefaults().setBool(true, "didShowWelcomeScreen");
        setLocation(c.location);
        if (c.notification != NotificationStatus::NotDetermined) simulator.setAuthorization(c.notification, 7);
        const auto [answer, atOnce] = ask();
        EXPECT_EQ(answer, c.show);
        EXPECT_EQ(atOnce, c.atOnce);
    }
}

// The flag is already stored once the pages are presented. Together with the first case of the
// test above, this means that pages left halfway are not offered again.
TEST_F(WelcomeTest, ThePagesStoreTheFlagBeforeShowingAndOnlyButtonsMoveOn) {
    auto welcome = present();
    EXPECT_TRUE(pf::UserDefaults::standardUserDefaults().boolForKey("didShowWelcomeScreen"));
    ASSERT_EQ(welcome->cachedViewControllers().size(), 3u);
    auto* intro = current<app::WelcomeIntroViewController>(*welcome);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(welcome->preferredStatusBarStyle(), pf::ui::ViewController::StatusBarStyle::LightContent);
    EXPECT_FALSE(welcome->swipe(pf::ui::PageViewController::NavigationDirection::Forward)) << "no swipes";
    EXPECT_EQ(intro->nextButton()->titleForState(pf::ui::Control::Normal), "Continue");
    EXPECT_EQ(intro->nextButton()->layer().borderWidth(), 1.0);
    EXPECT_EQ(intro->nextButton()->layer().cornerRadius(), 6.0);
    EXPECT_EQ(intro->nextButton()->layer().borderColor(), intro->nextButton()->tintColor());

    // A page the page view does not hold turns nothing.
    app::WelcomeIntroViewController stray;
    welcome->welcomePageDidFinish(stray);
    EXPECT_EQ(current<app::WelcomeIntroViewController>(*welcome), intro);

    // Both taps come before the loop runs. The second one is sent by a page that has already been
    // turned, so it must not carry the reader past the notification page.
    intro->nextButtonPressed();
    intro->nextButtonPressed();
    RunLoop::main().runUntilIdle();
    EXPECT_NE(current<app::NotificationPermissionViewController>(*welcome), nullptr) << "a second tap turns nothing more";
    EXPECT_EQ(welcome->preferredStatusBarStyle(), pf::ui::ViewController::StatusBarStyle::Default);
}

// Follows one prompt through its awkward moments: a second Continue must not register again, Skip
// turns the page while the prompt is open, and the answer that comes after that must not turn
// another page.
TEST_F(WelcomeTest, NotificationContinueAsksThroughTheApplicationDelegateAndTurnsOnceTheRequestReturned) {
    pf::ui::Application::shared().setDelegate(std::make_shared<app::AppDelegate>(app::AppSettings{}, app::AppNeighbours{}));
    auto welcome = present();
    current<app::WelcomeIntroViewController>(*welcome)->nextButtonPressed();
    auto* page = current<app::NotificationPermissionViewController>(*welcome);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->skipButton()->titleForState(pf::ui::Control::Normal), "Skip");
    // The count belongs to the shared application, so the check below compares with this starting
    // value instead of with 1.
    const int registrations = pf::ui::Application::shared().pendingRemoteRegistrations();
    page->nextButtonPressed();
    // The prompt does not open inside the button press, so the loop has to run until it is there.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return notifications.pendingAuthorizationPrompt().has_value(); }, 10));
    EXPECT_EQ(current<app::NotificationPermissionViewController>(*welcome), page) << "stays while the prompt is open";
    page->nextButtonPressed();  // a second Continue while the prompt is open
    ASSERT_TRUE(settle());
    EXPECT_EQ(pf::ui::Application::shared().pendingRemoteRegistrations(), registrations + 1) << "pushes are set up once";
    page->skipButtonPressed();  // Skip during the prompt turns the page…
    EXPECT_NE(current<app::LocationPermissionViewController>(*welcome), nullptr);
    // The argument is the user's answer, here a refusal. The false expected back is the result of
    // the call, not that answer: another test passes true and also expects false.
    EXPECT_FALSE(notifications.answerAuthorizationPrompt(false));
    ASSERT_TRUE(settle());  // …and the late answer turns nothing more.
    EXPECT_NE(current<app::LocationPermissionViewController>(*welcome), nullptr);
    EXPECT_EQ(root->presentedViewController(), welcome.get());
}

// A decided status, whether granted or refused, turns the page without a prompt and without
// needing an AppDelegate. An undecided one waits: with the delegate a prompt opens and its answer
// turns the page, and without it no prompt opens and the page stays.
TEST_F(WelcomeTest, NotificationPageAdvancesAtOnceWhenDecidedAndAfterTheAnswerWhenNot) {
    struct Case {
        NotificationStatus status;
        bool withAppDelegate;
        bool advancesAtOnce;
    };
    for (const Case& c : {Case{NotificationStatus::Authorized, true, true}, Case{NotificationStatus::Denied, false, true},
                          Case{NotificationStatus::NotDetermined, true, false},
                          Case{NotificationStatus::NotDetermined, false, false}}) {
        testsupport::TestEnvironment fresh;
        pf::NotificationSimulator simulator;
        if (c.status != NotificationStatus::NotDetermined) simulator.setAuthorization(c.status, 7);
        pf::ui::Application::shared().setDelegate(
            c.withAppDelegate ? std::make_shared<app::AppDelegate>(app::AppSettings{}, app::AppNeighbours{}) : nullptr);
        auto welcome = present();
        current<app::WelcomeIntroViewController>(*welcome)->nextButtonPressed();
        current<app::NotificationPermissionViewController>(*welcome)->nextButtonPressed();
        // The two branches wait differently. An expected change is awaited directly, but for a
        // page that should stay there is nothing to wait for, so pending work is finished before
        // looking.
        if (c.advancesAtOnce)
            ASSERT_TRUE(RunLoop::main().runUntil(
                [&] { return current<app::LocationPermissionViewController>(*welcome) != nullptr; }));
        else
            ASSERT_TRUE(settle());
        const bool advanced = current<app::LocationPermissionViewController>(*welcome) != nullptr;
        EXPECT_EQ(advanced, c.advancesAtOnce);
        // True for just one of the four cases, the undecided status with the delegate installed.
        EXPECT_EQ(simulator.pendingAuthorizationPrompt().has_value(), !c.advancesAtOnce && c.withAppDelegate)
            << "only the application's own delegate asks";
        if (c.withAppDelegate && !c.advancesAtOnce) {
            EXPECT_FALSE(simulator.answerAuthorizationPrompt(true));
            ASSERT_TRUE(RunLoop::main().runUntil(
                [&] { return current<app::LocationPermissionViewController>(*welcome) != nullptr; }));
            EXPECT_NE(current<app::LocationPermissionViewController>(*welcome), nullptr);
        }
    }
}

// Covers the last page from the prompt to the dismissal. After access is granted the pages close,
// and the shared location wrapper has started looking for a fix.
TEST_F(WelcomeTest, LocationPageAsksWhileUndecidedAndReadsTheSharedFixOnceAllowed) {
    auto welcome = present();
    current<app::WelcomeIntroViewController>(*welcome)->nextButtonPressed();
    current<app::NotificationPermissionViewController>(*welcome)->skipButtonPressed();
    auto* page = current<app::LocationPermissionViewController>(*welcome);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->descLabel()->text(), pf::Bundle::forDeliverable("Veltrano").localizedString("LOCATION_PERMISSION_DESC"));
    EXPECT_FALSE(page->skipButton()->isHidden());

    page->nextButtonPressed();
    // Reports a status that is still undecided, as a location manager may do before the user has
    // answered. The page must not take it for a decision and close.
    page->didChangeAuthorization(page->cm(), LocationAuthorizationStatus::NotDetermined);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), welcome.get()) << "not determined keeps the page";
    EXPECT_FALSE(pf::LocationSimulator::current()->answerPrompt(LocationAuthorizationStatus::AuthorizedWhenInUse));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return dismissed(); }));
    EXPECT_EQ(root->presentedViewController(), nullptr) << "the pages are dismissed";
    // Reading the wrapper without a fix is what starts its updates, so running updates show that
    // the page asked it.
    EXPECT_TRUE(sharedWrapperUpdates()) << "the shared fix was read";
}

TEST_F(WelcomeTest, DeniedLocationShowsItsTextHidesSkipAndContinueEnds) {
    // Set before the pages are created, so that the location page finds the refusal when it
    // chooses its text and buttons.
    setLocation(LocationAuthorizationStatus::Denied);
    auto welcome = present();
    current<app::WelcomeIntroViewController>(*welcome)->nextButtonPressed();
    current<app::NotificationPermissionViewController>(*welcome)->skipButtonPressed();
    auto* page = current<app::LocationPermissionViewController>(*welcome);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->descLabel()->text(), kDeniedText);
    EXPECT_TRUE(page->skipButton()->isHidden());
    // With access refused there is no prompt to answer, so Continue alone has to end the pages.
    page->nextButtonPressed();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return dismissed(); }));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(sharedWrapperUpdates()) << "no access, no fix";
}

// This storyboard has the controller and the intro but neither permission page. The set has to be
// complete: the controller closes itself and keeps not even the intro it could have made.
TEST_F(WelcomeTest, AMissingPageClosesThePagesWithALogLine) {
    pf::ui::Storyboard::registerScene<WelcomeViewController>("welcome-incomplete", "WelcomeViewController");
    pf::ui::Storyboard::registerScene<app::WelcomeIntroViewController>("welcome-incomplete", "welcomeIntroVC");
    // The setup of present() is repeated because that helper takes its controller from the
    // complete "welcome" storyboard.
    root = std::make_shared<pf::ui::ViewController>();
    window = std::make_shared<pf::ui::Window>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto welcome = pf::ui::Storyboard::named("welcome-incomplete")->instantiate<WelcomeViewController>("WelcomeViewController");
    root->presentViewController(welcome, false);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return dismissed(); }));
    EXPECT_TRUE(welcome->cachedViewControllers().empty());
    EXPECT_EQ(root->presentedViewController(), nullptr);
    bool logged = false;
    // One matching line is enough, wherever it stands among the others in the log.
    for (const auto& line : pf::CrashReporter::shared().lines()) logged |= line.find("welcome: no page") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(WelcomeTest, WritesThePagesForPeopleToLookAt) {
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    using Device = pf::ui::testing::Gallery::Device;
    const char* names[] = {"welcome-1", "welcome-2", "welcome-3"};
    // `shown` is the number of pages to finish before the picture is taken: 0 leaves the intro,
    // and 2 finishes the pages at index 0 and 1 so that the third is up.
    for (int shown = 0; shown < 3; ++shown) {
        auto welcome = pf::ui::Storyboard::named("welcome")->instantiate<WelcomeViewController>("WelcomeViewController");
        // The pages are turned in this callback, which is given the window, and the loop then runs
        // so that the turn is complete before the picture.
        EXPECT_FALSE(gallery.write(welcome, names[shown], Device::Phone, [&](pf::ui::Window&) {
            for (int i = 0; i < shown; ++i)
                welcome->welcomePageDidFinish(*welcome->cachedViewControllers()[static_cast<std::size_t>(i)]);
            RunLoop::main().runUntilIdle();
        }));
    }
    // Comes after the loop so that the first three pictures show the undecided state. A new
    // controller is needed, since the location page differs once access is refused.
    setLocation(LocationAuthorizationStatus::Denied);
    auto welcome = pf::ui::Storyboard::named("welcome")->instantiate<WelcomeViewController>("WelcomeViewController");
    EXPECT_FALSE(gallery.write(welcome, "welcome-denied", Device::Phone, [&](pf::ui::Window&) {
        // Finishing the intro and the notification page directly, without their buttons, reaches
        // the location page without opening a prompt.
        welcome->welcomePageDidFinish(*welcome->cachedViewControllers()[0]);
        welcome->welcomePageDidFinish(*welcome->cachedViewControllers()[1]);
        RunLoop::main().runUntilIdle();
    }));
}

}  // namespace
