/*
 * Drives an application object through its life cycle and checks what its delegate hears, in which
 * order and how often. The delegate writes each call as a line of text, so a test can compare a
 * whole sequence at once. The application passes launches, state changes, links, fetches, push
 * registrations and handed-over activities on to it, and notices follow the delegate's calls. Time
 * for background tasks comes from the main run loop, which the tests move by hand. The last tests
 * cover the entry point and memory warnings with small delegates and controllers of their own.
 */
#include "platform/ui/app/Application.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/UserActivity.h"
#include "platform/ui/controller/ViewController.h"
#include "tests/platform/ui/controller/ControllerJournal.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::ui::Application;
using pf::ui::ApplicationDelegate;
using Lines = std::vector<std::string>;

class Delegate : public ApplicationDelegate {
public:
    std::optional<bool> didFinishLaunchingWithOptions(Application& app, const pf::Dictionary&) override {
        // The argument is asked for during launch, so the line also proves that the arguments are
        // already in place at that moment.
        calls.push_back(std::string("launch") + (app.hasArgument("-ui_testing") ? " ui testing" : ""));
        return true;
    }
    void applicationDidBecomeActive(Application&) override { calls.push_back("active"); }
    void applicationWillResignActive(Application&) override { calls.push_back("resign"); }
    void applicationDidEnterBackground(Application& app) override {
        calls.push_back("background");
        if (!beginInBackground) return;
        // The handler reads the identifier when it runs, not when it is made, so it finds the
        // value this assignment stores. It holds the delegate and the application by pointer and
        // reference, and both must outlive the task.
        task = app.beginBackgroundTask("Maintenance", [this, &app] {
            calls.push_back("expired");
            // The expiry handler has to end its own task, which takes the name off the running
            // list. Setting the identifier to invalid then lets a test see that the handler ran.
            app.endBackgroundTask(task);
            task = Application::BackgroundTaskInvalid;
        });
    }
    void applicationWillEnterForeground(Application&) override { calls.push_back("foreground"); }
    void applicationWillTerminate(Application&) override { calls.push_back("terminate"); }
    void performFetch(Application&, std::function<void(FetchResult)> completion) override {
        calls.push_back("fetch");
        // Answers before returning, so a test can read the result straight after asking for the
        // fetch.
        completion(FetchResult::NewData);
    }
    std::optional<bool> openURL(Application&, const pf::URL& url, const pf::Dictionary&) override {
        calls.push_back("open " + url.scheme());
        return true;
    }
    std::optional<bool> willContinueUserActivityWithType(Application&, const std::string& type) override {
        // Asked before the activity itself is handed over. False for another type makes the
        // application refuse it.
        return type == "de.orvenna.weather.location";
    }
    std::optional<bool> continueUserActivity(Application&, pf::ui::UserActivity&, RestorationHandler restore) override {
        // Passes a plain pointer to the screen, so a test must set the screen before it hands over
        // an accepted activity.
        restore({screen.get()});
        return true;
    }
    void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const pf::Data& token) override {
        // Writes the length only, so tests tell tokens apart by giving them different sizes.
        calls.push_back("token " + std::to_string(token.size()));
    }
    void didFailToRegisterForRemoteNotificationsWithError(Application&, const pf::Error& error) override {
        calls.push_back("registration failed " + std::to_string(error.code()));
    }

    Lines calls;
    // Off by default, so the life-cycle test goes to the background without starting a task.
    bool beginInBackground = false;
    Application::BackgroundTaskIdentifier task = Application::BackgroundTaskInvalid;
    std::shared_ptr<pf::ui::ViewController> screen;
};

TEST(ApplicationTest, TheLifeCycleTellsTheDelegateThenPostsTheNotices) {
    testsupport::TestEnvironment env;
    Application app;
    auto delegate = std::make_shared<Delegate>();
    app.setDelegate(delegate);
    Lines notices;
    std::vector<pf::NotificationToken> tokens;
    for (const char* name : {pf::ApplicationDidBecomeActiveNotification, pf::ApplicationWillResignActiveNotification,
                             pf::ApplicationDidEnterBackgroundNotification, pf::ApplicationWillEnterForegroundNotification,
                             pf::ApplicationWillTerminateNotification}) {
        // Listens only to notices sent by this application. The name is captured by value, since
        // the loop variable changes with each round.
        tokens.push_back(pf::NotificationCenter::defaultCenter().addObserver(name, &app, [&, name](const auto&) {
            notices.push_back(name);
            // Written into the delegate's own list, so that both kinds of events stand in one
            // order and the check below can see that each notice comes after its call.
            delegate->calls.push_back("notice");
        }));
    }
    EXPECT_TRUE(app.launch({"Veltrano", "-ui_testing"}));
    EXPECT_EQ(app.applicationState(), Application::State::Active);
    app.enterBackground();
    EXPECT_EQ(app.applicationState(), Application::State::Background);
    app.enterForeground();
    app.terminate();
    // Going to the background passes through resigning first, and coming back ends with becoming
    // active again. Launching has no notice after it because the test listens for none.
    EXPECT_EQ(delegate->calls, (Lines{"launch ui testing", "active", "notice", "resign", "notice", "background", "notice",
                                      "foreground", "notice", "active", "notice", "terminate", "notice"}));
    // Six notices from five names, as the application becomes active twice.
    EXPECT_EQ(notices, (Lines{pf::ApplicationDidBecomeActiveNotification, pf::ApplicationWillResignActiveNotification,
                              pf::ApplicationDidEnterBackgroundNotification,
                              pf::ApplicationWillEnterForegroundNotification, pf::ApplicationDidBecomeActiveNotification,
                              pf::ApplicationWillTerminateNotification}));
}

TEST(ApplicationTest, ABackgroundTaskExpiresAtItsDeadlineNotBefore) {
    testsupport::TestEnvironment env;
    Application app;
    auto delegate = std::make_shared<Delegate>();
    delegate->beginInBackground = true;
    app.setDelegate(delegate);
    app.launch({});
    app.enterBackground();
    EXPECT_EQ(app.runningBackgroundTaskNames(), (Lines{"Maintenance"}));
    EXPECT_DOUBLE_EQ(app.backgroundTimeRemaining(), 30);
    // The countdown of 30 s starts on entering the background. At 29.99 s the task still runs, and
    // 0.01 s later its handler is called.
    pf::RunLoop::main().advance(29.99);
    EXPECT_EQ(delegate->task != Application::BackgroundTaskInvalid, true) << "not expired at 29.99 s";
    pf::RunLoop::main().advance(0.01);
    EXPECT_EQ(delegate->calls.back(), "expired");
    EXPECT_TRUE(app.runningBackgroundTaskNames().empty());

    // Back in the foreground before the deadline: the countdown stops.
    app.enterForeground();
    // Starts a second task with a new countdown. After 10 s the return to the foreground stops it,
    // so the next 30 s do not expire it.
    app.enterBackground();
    pf::RunLoop::main().advance(10);
    app.enterForeground();
    pf::RunLoop::main().advance(30);
    // Coming back does not end the task; it only lifts the deadline. The single expiry counted
    // below is the one from the first round.
    EXPECT_EQ(app.runningBackgroundTaskNames(), (Lines{"Maintenance"}));
    EXPECT_EQ(std::count(delegate->calls.begin(), delegate->calls.end(), "expired"), 1);
}

TEST(ApplicationTest, LinksFetchesRegistrationsAndHandedOverActivities) {
    testsupport::TestEnvironment env;
    Application app;
    auto delegate = std::make_shared<Delegate>();
    app.setDelegate(delegate);
    app.registerURLScheme("veltrano");
    std::vector<bool> opened;
    const auto note = [&](bool ok) { opened.push_back(ok); };
    app.openURL(*pf::URL::parse("veltrano://forecast?id=10865"), {}, note);
    // Neither this scheme nor the next is registered by the application, so both links go outside
    // and the delegate hears nothing of them. The caller is told true in either case.
    app.openURL(*pf::URL::parse("https://apps.example/app/id1"), {}, note);
    app.openURL(*pf::URL::parse("itms-apps://apps.example/id2"), {}, note);
    EXPECT_EQ(opened, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(delegate->calls, (Lines{"open veltrano"}));
    ASSERT_EQ(app.urlsOpenedOutside().size(), 2u);
    EXPECT_EQ(app.urlsOpenedOutside()[0].scheme(), "https");
    EXPECT_EQ(app.urlsOpenedOutside()[1].scheme(), "itms-apps");
    // A scheme matches whatever its case: it was registered in small letters.
    EXPECT_TRUE(app.canOpenURL(*pf::URL::parse("Veltrano://x")));
    // Asking is stricter than opening. The same scheme was opened above, yet the answer is no
    // until the scheme has been allowed.
    EXPECT_FALSE(app.canOpenURL(*pf::URL::parse("itms-apps://x")));
    app.allowOpeningScheme("itms-apps");
    EXPECT_TRUE(app.canOpenURL(*pf::URL::parse("itms-apps://x")));

    EXPECT_FALSE(app.performBackgroundFetch({})) << "no interval set: never";
    app.setMinimumBackgroundFetchInterval(3600);
    std::optional<Application::FetchResult> result;
    EXPECT_TRUE(app.performBackgroundFetch([&](Application::FetchResult r) { result = r; }));
    EXPECT_EQ(result, Application::FetchResult::NewData);

    // Each delivery has its own size or kind of line, so the record shows which ones came through.
    // This one arrives before any registration.
    app.deliverDeviceToken({1, 2, 3});
    app.registerForRemoteNotifications();
    app.deliverDeviceToken({1, 2, 3, 4});
    app.deliverRegistrationError(pf::Error("NSCocoaErrorDomain", 3010));
    app.registerForRemoteNotifications();
    app.deliverRegistrationError(pf::Error("NSCocoaErrorDomain", 3010));
    // Two errors were delivered, but only one is told after the token. If both had been, the last
    // two lines would be failures and the token's line would have moved out of view.
    EXPECT_EQ(Lines(delegate->calls.end() - 2, delegate->calls.end()), (Lines{"token 4", "registration failed 3010"}));

    struct Restoring : pf::ui::ViewController {
        void restoreUserActivityState(const pf::ui::UserActivity& activity) override { restored = activity.title(); }
        std::string restored;
    };
    auto screen = std::make_shared<Restoring>();
    delegate->screen = screen;
    auto other = std::make_shared<pf::ui::UserActivity>("de.orvenna.other");
    // The delegate declines this type, so its continuing method, which would use the screen, is
    // not what decides the result.
    EXPECT_FALSE(app.continueUserActivity(other));
    auto location = std::make_shared<pf::ui::UserActivity>("de.orvenna.weather.location");
    location->setTitle("Bern");
    EXPECT_TRUE(app.continueUserActivity(location));
    // The title went the whole way: from the application to the delegate, through the restore
    // handler to the screen it named.
    EXPECT_EQ(screen->restored, "Bern");
}

TEST(ApplicationTest, TheEntryPointRunsTheLoopUntilTheApplicationTerminates) {
    testsupport::TestEnvironment env;
    struct Quitting : ApplicationDelegate {
        std::optional<bool> didFinishLaunchingWithOptions(Application& app, const pf::Dictionary&) override {
            arguments = app.arguments();
            // Posted rather than called, so the launch can finish first. The loop then runs this
            // as its work and comes to an end; without it the entry point would keep waiting.
            pf::RunLoop::main().post([&app] { app.terminate(); });
            return true;
        }
        void applicationWillTerminate(Application&) override { terminated = true; }
        std::vector<std::string> arguments;
        bool terminated = false;
    };
    auto delegate = std::make_shared<Quitting>();
    EXPECT_EQ(Application::main({"Veltrano", "-ui_testing"}, delegate), 0);
    EXPECT_TRUE(delegate->terminated);
    EXPECT_EQ(delegate->arguments, (Lines{"Veltrano", "-ui_testing"}));
    // The entry point works on the shared application, which keeps its arguments after the loop
    // has ended.
    EXPECT_TRUE(Application::shared().hasArgument("-ui_testing"));
    // The shared application lives on after this test, so the delegate is taken off to keep later
    // tests from reaching it.
    Application::shared().setDelegate(nullptr);
}

TEST(ApplicationTest, AMemoryWarningReachesEveryControllerOfTheKeyWindowOnce) {
    testsupport::TestEnvironment env;
    struct Counting : pf::ui::ViewController {
        void didReceiveMemoryWarning() override { ++warnings; }
        int warnings = 0;
    };
    auto child = std::make_shared<Counting>();
    auto root = std::make_shared<Counting>();
    root->addChildViewController(child);
    // The window shows the root, which has one contained child. The controller presented next is
    // reached by another path, so both kinds of link are covered.
    auto window = controllertest::showInWindow(root);
    auto presented = std::make_shared<Counting>();
    root->presentViewController(presented, false);
    Application app;
    app.setKeyWindow(window);
    app.didReceiveMemoryWarning();
    // Each controller has its own decimal place: root 1, child 10, presented 100. Exactly one
    // warning each gives 111, while a child warned twice would give 121 and a presented one left
    // out would give 11.
    EXPECT_EQ(root->warnings + child->warnings * 10 + presented->warnings * 100, 111);
}

}  // namespace
