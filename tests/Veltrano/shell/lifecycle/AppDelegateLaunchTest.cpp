/*
 * Launches the application delegate inside a test application, with fakes for its neighbours, and
 * follows it through activation, background, foreground and termination. The fakes write the calls
 * they get to a log, while shared objects such as the crash reporter, the analytics sink, the user
 * defaults and the rating prompt show the effects. Device idiom, multitasking support and stored
 * flags choose the path, so tests set them before launching. Because several of those objects are
 * shared, tests compare counts taken before and after the launch. The clock check and the rating
 * prompt's texts are also tested on their own, without a launch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"
#include "Veltrano/shell/store/DataStore.h"
#include "Veltrano/shell/lifecycle/DeviceClockCheck.h"
#include "Veltrano/shell/maintenance/MaintenanceTask.h"
#include "Veltrano/shell/lifecycle/RatingPromptSetup.h"
#include "Veltrano/shell/analytics/RunMode.h"
#include "Veltrano/shell/store/SettingsKeys.h"
#include "Veltrano/shell/watch/WatchHelp.h"
#include "VeltranoBaseFramework/data/search/GeoService.h"
#include "platform/net/Reachability.h"
#include "Veltrano/maps/player/PlayerScreens.h"
#include "Veltrano/maps/player/PlayerViewController.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/controller/SplitViewController.h"
#include "platform/ui/controller/TabBarController.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/rating/RatingPrompt.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Device.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace keys = app::keys;
using pf::ui::Application;

namespace {

class AppDelegateLaunchTest : public ::testing::Test {
protected:
    // The crash reporter is shared and holds the run mode, so a value from an earlier test is
    // cleared first. The storyboards have to be registered before a launch builds the tabs.
    void SetUp() override {
        pf::CrashReporter::shared().clear();
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
        pf::ui::Device::currentDevice().setMultitaskingSupported(true);
        shelltest::registerTabStoryboards();
    }
    // Runs even when a test stopped at a failed assertion, so a tablet idiom or switched-off
    // multitasking does not reach the next test. The delegate is detached while it and the
    // application both still exist.
    void TearDown() override {
        application_.setDelegate(nullptr);
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
        pf::ui::Device::currentDevice().setMultitaskingSupported(true);
    }

    // The fixture keeps the delegate alive past the call. Running the loop until idle lets work
    // queued by the launch finish, so callers see its completed state.
    std::shared_ptr<app::AppDelegate> launch(std::vector<std::string> arguments = {"Veltrano"}) {
        delegate_ = std::make_shared<app::AppDelegate>(app::AppSettings{}, fakes_.neighbours());
        application_.setDelegate(delegate_);
        EXPECT_TRUE(application_.launch(std::move(arguments)));
        pf::RunLoop::main().runUntilIdle();
        return delegate_;
    }
    // Empty as long as no mode has been recorded, which is how a closed analytics gate is
    // recognised.
    std::optional<std::string> runMode() const {
        return pf::CrashReporter::shared().customValue(app::RunMode::OVRunmodeMode);
    }
    pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }
    // The widget and watch flags live in this group suite, apart from the standard defaults that
    // hold the app's own flags.
    pf::UserDefaults& suite() { return pf::UserDefaults::suite(keys::kGroupSuite); }
    // The tests delete this file and look for it again to tell whether the settings were written.
    std::filesystem::path settingsPath() const {
        return pf::FileManager::defaultManager().documentsDirectory() / "settings.plist";
    }
    // The prompt is shared, so the count carries over between tests; only a difference from an
    // earlier reading means something.
    std::int64_t ratingUses() const { return pf::ui::RatingPrompt::sharedInstance().schedule().useCount(); }

    // Destruction runs in reverse: the fixture's hold on the delegate goes first, then the
    // application and the fakes, and the environment last.
    testsupport::TestEnvironment env_;
    shelltest::AppFakes fakes_;
    Application application_;
    std::shared_ptr<app::AppDelegate> delegate_;
};

std::vector<std::string> tabTitles(const pf::ui::TabBarController& tabs) {
    std::vector<std::string> titles;
    for (const auto& controller : tabs.viewControllers()) titles.push_back(controller->title());
    return titles;
}

}  // namespace

TEST_F(AppDelegateLaunchTest, LaunchRunsItsStepsInOrderAndAsksPermissionsWhenNoWelcomeIsDue) {
    std::int64_t usesBefore = ratingUses();
    // The value -1 cannot come from a real count, so it would show that the location request was
    // not made at all.
    int registrationsAtRequest = -1;
    std::int64_t usesAtRequest = -1;
    // The hook reads both counters at the moment of the location request. A check after the launch
    // could only show that all the steps ran, not that these two came before it.
    fakes_.permission->onRequest = [&] {
        registrationsAtRequest = application_.pendingRemoteRegistrations();
        usesAtRequest = ratingUses();
    };
    // The player is made during the launch, so its interface is registered beforehand.
    app::PlayerScreens::registerInterface();
    auto delegate = launch();

    const std::vector<std::string> launchCalls{"shouldShowWelcomeScreen", "requestWhenInUseAuthorization"};
    std::vector<std::string> calls;
    // Other log lines are filtered out, so calls in between do not matter. A swapped order or a
    // repeated call would still make the lists differ.
    for (const auto& line : *fakes_.log)
        if (std::find(launchCalls.begin(), launchCalls.end(), line) != launchCalls.end()) calls.push_back(line);
    EXPECT_EQ(calls, launchCalls);
    // The push set-up, then the rating prompt's launch, then the location request.
    EXPECT_EQ(registrationsAtRequest, 1);
    EXPECT_EQ(usesAtRequest, usesBefore + 1);

    EXPECT_EQ(application_.minimumBackgroundFetchInterval(), 3600);
    EXPECT_FALSE(application_.applicationSupportsShakeToEdit());
    ASSERT_TRUE(delegate->dataStore());
    ASSERT_TRUE(delegate->geoService());
    EXPECT_EQ(delegate->geoService()->searchPath(), std::optional<std::string>("/veltrano"));
    ASSERT_TRUE(delegate->reachability());
    EXPECT_EQ(delegate->reachability()->hostName(), "weather.veltrano.example");
    ASSERT_TRUE(delegate->tabBarController());
    // On a phone the tab bar is the root screen itself; on a tablet a split view takes its place.
    EXPECT_EQ(delegate->rootViewController(), delegate->tabBarController().get());
    EXPECT_EQ(tabTitles(*delegate->tabBarController()),
              (std::vector<std::string>{"weather", "graphs", "maps", "more"}));
    // The player is made at start-up and stands in no tab.
    auto player = std::dynamic_pointer_cast<pf::ui::NavigationController>(delegate->playerController());
    ASSERT_TRUE(player);
    EXPECT_TRUE(dynamic_cast<app::PlayerViewController*>(player->topViewController()));
    for (const auto& tab : delegate->tabBarController()->viewControllers()) EXPECT_NE(tab, player);
    EXPECT_EQ(runMode(), std::optional<std::string>("Active"));
    EXPECT_FALSE(delegate->didEnterBackground());
    EXPECT_TRUE(delegate->latestActivation());
}

TEST_F(AppDelegateLaunchTest, DueWelcomePagesAskThemselves) {
    // The fake has to answer yes before the launch, since the launch is when it is asked.
    fakes_.welcome->show = true;
    std::int64_t usesBefore = ratingUses();
    launch();
    EXPECT_NE(std::find(fakes_.log->begin(), fakes_.log->end(), "shouldShowWelcomeScreen"), fakes_.log->end());
    EXPECT_EQ(std::find(fakes_.log->begin(), fakes_.log->end(), "requestWhenInUseAuthorization"), fakes_.log->end());
    // Push registration, the rating prompt's launch and the location request are skipped together
    // when the welcome pages are due, although the question whether they are due was still asked.
    EXPECT_EQ(application_.pendingRemoteRegistrations(), 0);
    EXPECT_EQ(ratingUses(), usesBefore);
}

TEST_F(AppDelegateLaunchTest, UITestingSwitchesTheSmartFavoriteAndStationsOffAndAsksNothing) {
    std::int64_t usesBefore = ratingUses();
    // The first argument stands for the program's name and the second is the switch. With it the
    // welcome question itself is not asked, unlike in the two tests above.
    auto delegate = launch({"Veltrano", "-ui_testing"});
    EXPECT_FALSE(delegate->dataStore()->smartFavoriteEnabled());
    EXPECT_FALSE(delegate->dataStore()->netatmoEnabled());
    EXPECT_EQ(std::find(fakes_.log->begin(), fakes_.log->end(), "shouldShowWelcomeScreen"), fakes_.log->end());
    EXPECT_EQ(std::find(fakes_.log->begin(), fakes_.log->end(), "requestWhenInUseAuthorization"), fakes_.log->end());
    EXPECT_EQ(application_.pendingRemoteRegistrations(), 0);
    EXPECT_EQ(ratingUses(), usesBefore);
    // The rest of the launch still runs.
    EXPECT_EQ(application_.minimumBackgroundFetchInterval(), 3600);
}

TEST_F(AppDelegateLaunchTest, RunModesFollowTheLifeCycleThroughTwoBackgroundCycles) {
    std::vector<std::optional<std::string>> modes;
    delegate_ = std::make_shared<app::AppDelegate>(app::AppSettings{}, fakes_.neighbours());
    application_.setDelegate(delegate_);
    // Each notice follows its delegate callback, so it sees the mode that callback set.
    std::vector<pf::NotificationToken> tokens;
    // The observers are added after the delegate is set and before the launch, so that the first
    // activation is caught too. The fixture's launch helper does both in one go and leaves no room
    // for this.
    for (const char* name : {pf::ApplicationDidBecomeActiveNotification, pf::ApplicationDidEnterBackgroundNotification,
                             pf::ApplicationWillEnterForegroundNotification})
        tokens.push_back(pf::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [&](const pf::Notification&) { modes.push_back(runMode()); }));
    // The launch brings one activation and each cycle adds three modes, which makes seven before
    // the termination.
    application_.launch({"Veltrano"});
    for (int cycle = 0; cycle < 2; ++cycle) {
        application_.enterBackground();
        application_.enterForeground();
        application_.becomeActive();
    }
    application_.terminate();
    // None of the three notices covers termination, so the last mode is read by hand.
    modes.push_back(runMode());
    const std::vector<std::optional<std::string>> expected{"Active",     "Background", "Foreground", "Active",
                                                           "Background", "Foreground", "Active",     "Terminating"};
    EXPECT_EQ(modes, expected);
}

TEST_F(AppDelegateLaunchTest, CallbacksBeforeTheLaunchWaitForItOrDoNothing) {
    delegate_ = std::make_shared<app::AppDelegate>(app::AppSettings{}, fakes_.neighbours());
    application_.setDelegate(delegate_);
    std::vector<app::AppDelegate::FetchResult> results;
    // The callbacks are made on the delegate directly, because the application has not launched
    // yet. The two life-cycle calls leave no trace, while the fetch is kept until there is a
    // store.
    delegate_->applicationDidBecomeActive(application_);
    delegate_->applicationDidEnterBackground(application_);
    delegate_->performFetch(application_, [&](app::AppDelegate::FetchResult result) { results.push_back(result); });
    EXPECT_FALSE(delegate_->dataStore());
    EXPECT_FALSE(delegate_->didEnterBackground());
    EXPECT_FALSE(delegate_->latestActivation());
    EXPECT_TRUE(results.empty());  // waits for the store

    EXPECT_TRUE(application_.launch({"Veltrano"}));
    // First wait for the held fetch to answer, then let the loop empty, so that a second answer to
    // the same fetch would show up in the count.
    pf::RunLoop::main().runUntil([&] { return !results.empty(); });
    pf::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(delegate_->dataStore());
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(delegate_->latestActivation());  // the launch's own activation
}

TEST_F(AppDelegateLaunchTest, ClosedGateSetsNoRunModeAndLogsNoWidgetEvent) {
    // Both flags are stored before the launch. The widget would normally be marked as logged, as
    // the next test shows; here the closed gate prevents it.
    defaults().setBool(true, "analyticsDisabled");
    suite().setBool(true, keys::kSuiteWidgetInstalled);
    launch();
    application_.enterBackground();
    application_.enterForeground();
    application_.terminate();
    EXPECT_FALSE(runMode());
    EXPECT_FALSE(suite().boolForKey(keys::kSuiteLoggedWidgetEvent));
    // The gate holds back what is reported, not the set-up of the sink.
    EXPECT_TRUE(pf::AnalyticsSink::shared().isConfigured());
}

TEST_F(AppDelegateLaunchTest, AnInstalledWidgetIsLoggedOnceWithoutAnEvent) {
    suite().setBool(true, keys::kSuiteWidgetInstalled);
    auto eventsBefore = pf::AnalyticsSink::shared().events().size();
    launch();
    // The flag is set although the number of events stays the same.
    EXPECT_TRUE(suite().boolForKey(keys::kSuiteLoggedWidgetEvent));
    EXPECT_EQ(pf::AnalyticsSink::shared().events().size(), eventsBefore);
}

TEST_F(AppDelegateLaunchTest, EveryEntryIntoTheBackgroundRunsItsOwnMaintenanceTask) {
    auto delegate = launch();
    for (int cycle = 0; cycle < 2; ++cycle) {
        // The file is removed in each cycle, so finding it again means this entry into the
        // background wrote it. Removing a file that is not there is no error.
        std::filesystem::remove(settingsPath());
        application_.enterBackground();
        EXPECT_TRUE(std::filesystem::exists(settingsPath())) << "cycle " << cycle;
        // After each cycle no task is left running and the stored identifier is back to the
        // invalid one, so the next entry starts from a clean state.
        EXPECT_TRUE(application_.runningBackgroundTaskNames().empty());
        EXPECT_EQ(delegate->maintenance().bgTask(), Application::BackgroundTaskInvalid);
        EXPECT_TRUE(delegate->didEnterBackground());
        // Activation alone clears the background flag; the foreground callback is left out here on
        // purpose of the check.
        application_.becomeActive();
        EXPECT_FALSE(delegate->didEnterBackground());
    }
}

TEST_F(AppDelegateLaunchTest, WithoutMultitaskingTheSettingsAreWrittenOnlyAtTermination) {
    pf::ui::Device::currentDevice().setMultitaskingSupported(false);
    launch();
    // Cleared after the launch, so a file written while starting up cannot be taken for one
    // written on entering the background.
    std::filesystem::remove(settingsPath());
    application_.enterBackground();
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
    EXPECT_TRUE(application_.runningBackgroundTaskNames().empty());
    application_.terminate();
    EXPECT_TRUE(std::filesystem::exists(settingsPath()));
}

TEST_F(AppDelegateLaunchTest, DeletedMappingDatabaseIsCleanedOncePerRunAndTheFlagStays) {
    launch();
    // Reported while running: the activations clean, the flag waits for the next start.
    defaults().setBool(true, keys::kDeleteDB);
    application_.enterBackground();
    application_.becomeActive();
    // Checked after each of two activations: neither one resets the flag.
    EXPECT_TRUE(defaults().boolForKey(keys::kDeleteDB));
    application_.enterBackground();
    application_.becomeActive();
    EXPECT_TRUE(defaults().boolForKey(keys::kDeleteDB));
}

TEST_F(AppDelegateLaunchTest, WatchHelpShowsOnceOnTheRootScreen) {
    suite().setBool(true, keys::kSuiteUsesWatch);
    auto eventsBefore = pf::AnalyticsSink::shared().events().size();
    auto delegate = launch();
    // Asserted before the first page is taken from the list, which would be undefined on an empty
    // one.
    ASSERT_EQ(fakes_.webPages.size(), 1u);
    auto& page = *fakes_.webPages.front();
    EXPECT_EQ(page.nibName, "ModalWebViewController");
    ASSERT_TRUE(page.currentRequest);
    EXPECT_EQ(page.currentRequest->absoluteString(),
              "https://www.veltrano.example/fileadmin/veltrano/pages.php?loadSection=iPhone_watch&langCode=en");
    auto* presented = dynamic_cast<pf::ui::NavigationController*>(delegate->rootViewController()->presentedViewController());
    ASSERT_TRUE(presented);
    // The page sits inside a navigation controller, and it is that controller which the root
    // screen presents, full screen on a phone.
    EXPECT_EQ(presented->viewControllers().front().get(), &page);
    EXPECT_EQ(presented->modalPresentationStyle(), pf::ui::ViewController::ModalPresentationStyle::FullScreen);
    EXPECT_TRUE(defaults().boolForKey(keys::kDidShowWatchHelp));
    auto events = pf::AnalyticsSink::shared().events();
    // At least two more events are needed for the indexing below. Others may follow, but the named
    // event has to come first and the content selection right after it.
    ASSERT_GE(events.size(), eventsBefore + 2);
    EXPECT_EQ(events[eventsBefore].name, "Watch_Extension_Help_Showed");
    EXPECT_EQ(events[eventsBefore + 1].name, "select_content");

    // A further activation makes no second page, now that the shown flag is stored.
    application_.enterBackground();
    application_.becomeActive();
    EXPECT_EQ(fakes_.webPages.size(), 1u);
}

TEST_F(AppDelegateLaunchTest, WatchHelpOnATabletIsAFormSheetAndItsNamedEventIgnoresTheGate) {
    // The idiom replaces the fixture's phone setting before the launch, because it decides between
    // the split view and the tab bar.
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Pad);
    defaults().setBool(true, "analyticsDisabled");
    suite().setBool(true, keys::kSuiteUsesWatch);
    auto eventsBefore = pf::AnalyticsSink::shared().events().size();
    auto delegate = launch();
    EXPECT_FALSE(delegate->tabBarController());
    auto* split = dynamic_cast<pf::ui::SplitViewController*>(delegate->rootViewController());
    ASSERT_TRUE(split);
    EXPECT_FALSE(split->presentsWithGesture());
    auto* presented = split->presentedViewController();
    ASSERT_TRUE(presented);
    EXPECT_EQ(presented->modalPresentationStyle(), pf::ui::ViewController::ModalPresentationStyle::FormSheet);
    EXPECT_EQ(presented->modalTransitionStyle(), pf::ui::ViewController::ModalTransitionStyle::CoverVertical);
    auto events = pf::AnalyticsSink::shared().events();
    // Exactly one event arrives: with the gate closed the content selection seen on the phone is
    // held back, while the named event still goes out.
    ASSERT_EQ(events.size(), eventsBefore + 1);
    EXPECT_EQ(events.back().name, "Watch_Extension_Help_Showed");
}

TEST_F(AppDelegateLaunchTest, ClockDeviationAboveTwoDaysEitherWayShowsTheAlert) {
    struct Case {
        std::optional<double> offset;
        bool alert;
    } cases[] = {{172800, false}, {-172800, false}, {172801, true}, {-172801, true}, {std::nullopt, false}};
    for (const auto& c : cases) {
        // Each case gets its own window and root, so an alert left from one case cannot be seen in
        // the next.
        pf::ui::Window window;
        auto root = std::make_shared<pf::ui::ViewController>();
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        pf::Dictionary config;
        // The offset is taken away from the present, so a positive one means that the device's
        // clock runs ahead of the configured time.
        if (c.offset) config["currenttime"] = pf::Value(pf::Date(pf::Date::now().timeIntervalSince1970() - *c.offset));
        EXPECT_EQ(app::DeviceClockCheck::check(config, root.get()), c.alert);
        // The presentation may still be queued, so the loop runs before the presented screen is
        // read.
        pf::RunLoop::main().runUntilIdle();
        auto* alert = dynamic_cast<pf::ui::AlertController*>(root->presentedViewController());
        EXPECT_EQ(alert != nullptr, c.alert);
        if (!alert) continue;
        EXPECT_EQ(alert->alertTitle(), "Significant Time Deviation");
        EXPECT_EQ(alert->actionTitles(), std::vector<std::string>{"OK"});
    }
    // A number is not a date: no check.
    EXPECT_FALSE(app::DeviceClockCheck::deviation({{"currenttime", pf::Value(1.0e9)}}));
}

TEST_F(AppDelegateLaunchTest, RatingPromptSpeaksInTheApplicationsName) {
    // A prompt of its own, so the texts and rules applied here do not touch the shared one, whose
    // use count other tests read.
    pf::ui::RatingPrompt prompt;
    app::AppSettings settings;
    settings.appStoreID = "123";
    app::RatingPromptSetup::apply(prompt, settings);
    EXPECT_EQ(app::RatingPromptSetup::applicationName(), "Veltrano");
    EXPECT_EQ(prompt.appId(), "123");
    EXPECT_EQ(prompt.alertTitle(), "Rate Veltrano");
    EXPECT_EQ(prompt.rateButtonTitle(), "Rate Veltrano");
    EXPECT_NE(prompt.alertMessage().find("Thanks for using Veltrano."), std::string::npos);
    // The escape is the curly apostrophe; a straight one in the message would not match.
    EXPECT_NE(prompt.alertMessage().find("we\u2019d"), std::string::npos);
    EXPECT_EQ(prompt.laterButtonTitle(), "Remind me later");
    EXPECT_EQ(prompt.cancelButtonTitle(), "No thanks");
    EXPECT_EQ(prompt.schedule().rules().usesUntilPrompt, 15);
}

TEST_F(AppDelegateLaunchTest, OrientationsFollowTheScreenInFront) {
    auto delegate = launch();
    auto& tabs = *delegate->tabBarController();
    tabs.setSelectedIndex(1);
    // Index 1 is the graphs tab. The mask is read from the first controller in its stack, so the
    // check follows that screen and not a fixed value. A tab that is no navigation controller
    // would make the reference cast throw and fail the test.
    unsigned chartMask = dynamic_cast<pf::ui::NavigationController&>(*tabs.selectedViewController())
                             .viewControllers()
                             .front()
                             ->supportedInterfaceOrientations();
    EXPECT_EQ(application_.supportedInterfaceOrientationsForWindow(nullptr), chartMask);

    // A plain screen presented over the tabs now decides, in place of the chart below it.
    tabs.presentViewController(std::make_shared<pf::ui::ViewController>(), false);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(application_.supportedInterfaceOrientationsForWindow(nullptr),
              pf::ui::InterfaceOrientationMaskAllButUpsideDown);

    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Pad);
    // The idiom changed after the launch and the presented screen is still up, so the idiom is
    // looked at on each question and the tablet answer comes out as all orientations.
    EXPECT_EQ(application_.supportedInterfaceOrientationsForWindow(nullptr), pf::ui::InterfaceOrientationMaskAll);
}

TEST_F(AppDelegateLaunchTest, LaunchedTabsAreWrittenToTheGallery) {
    auto delegate = launch();
    pf::RunLoop::main().runUntilIdle();
    pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    // The whole window is written, so the picture holds the tab bar together with the selected
    // tab.
    EXPECT_FALSE(gallery.write(*delegate->window(), "shell_launched_tabs"));
}
