/*
 * Drives the rating prompt as an application would, through launches and returns to the
 * foreground, and looks at the alert that results. Those calls count a use and, when passed true
 * and the schedule is due, lead to an alert presented by the key window's root controller; the
 * tests drain the main loop before they look. Pressing a button goes back through the alert to the
 * schedule, which then waits a day or stops asking. The application object is shared between
 * tests, so the helper that installs a key window also takes it away.
 */
#include "platform/ui/rating/RatingPrompt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::ui::AlertController;
using pf::ui::RatingPrompt;

constexpr double kDay = pf::ui::RatingPromptSchedule::kSecondsPerDay;

// The application's set-up of its prompt.
void setUp(RatingPrompt& prompt) {
    prompt.setAppId("1234567");
    prompt.setDaysUntilPrompt(5);
    prompt.setUsesUntilPrompt(15);
    prompt.setSignificantEventsUntilPrompt(-1);
    prompt.setTimeBeforeReminding(1);
    prompt.setOpensStoreApp(true);
    prompt.setAlertTitle("Rate Example");
    prompt.setAlertMessage("Thanks for using Example. We rely on your feedback so if you have a minute to rate it "
                           "or even to write a short review we’d be really grateful!");
    prompt.setRateButtonTitle("Rate Example");
    prompt.setLaterButtonTitle("Remind me later");
    prompt.setCancelButtonTitle("No thanks");
}

// A key window with a screen on it, for the alert to show over.
class Screen {
public:
    Screen() {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        pf::ui::Application::shared().setKeyWindow(window);
        settle();
    }
    // Without this the shared application would keep a key window into the next test, and the test
    // that expects none would depend on the order of running. The environment still exists here,
    // as members are destroyed after this body.
    ~Screen() { pf::ui::Application::shared().setKeyWindow(nullptr); }

    // Runs the main loop, and the clock on past the alert's animations.
    void settle() {
        // The first run starts whatever is queued, the second handles what fell due in the second
        // added between them. Callers that compare dates must allow for that second.
        pf::RunLoop::main().runUntilIdle();
        environment.clock().advance(1);
        pf::RunLoop::main().runUntilIdle();
    }

    // Has to stay the first member: the window and the controller are then built inside the
    // environment and destroyed before it.
    testsupport::TestEnvironment environment;
    std::shared_ptr<pf::ui::Window> window =
        std::make_shared<pf::ui::Window>(std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 667}, 2));
    std::shared_ptr<pf::ui::ViewController> root = std::make_shared<pf::ui::ViewController>();
};

// `uses` uses: a launch and returns to the foreground, the last `days` after the others.
void use(RatingPrompt& prompt, Screen& screen, int uses, double days) {
    prompt.appLaunched(true);
    // For 15 uses: the launch, 13 returns here and one more after the clock has moved. For a
    // single use the launch is all, and it comes before the move.
    for (int i = 2; i < uses; ++i) prompt.appEnteredForeground(true);
    screen.environment.clock().advance(days * kDay);
    if (uses > 1) prompt.appEnteredForeground(true);
    pf::RunLoop::main().runUntilIdle();
}

void press(RatingPrompt& prompt, Screen& screen, const std::string& title) {
    // Holding the pointer keeps the alert alive while the press dismisses it. A failed ASSERT here
    // leaves only this function, so the calling test goes on.
    const std::shared_ptr<AlertController> alert = prompt.alert();
    ASSERT_TRUE(alert);
    const auto action = alert->actionWithTitle(title);
    ASSERT_TRUE(action) << title;
    ASSERT_TRUE(alert->pressAction(*action));
    screen.settle();
}

TEST(RatingPromptTest, AbsentAt14UsesOr499DaysShownAt15And5) {
    struct Case {
        int uses;
        double days;
        bool shown;
    };
    // In the last case the 15th use comes on day 0 and must not prompt; the 20th, 30 days on,
    // does.
    const Case cases[] = {{14, 5, false}, {15, 4.99, false}, {15, 5, true}, {20, 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.uses << " uses, " << c.days << " days");
        // The screen comes before the prompt, so the prompt is destroyed while the environment and
        // the key window are still there.
        Screen screen;
        RatingPrompt prompt;
        setUp(prompt);
        use(prompt, screen, c.uses, c.days);
        EXPECT_EQ(prompt.isShowingPrompt(), c.shown);
        if (!c.shown) continue;
        const std::shared_ptr<AlertController> alert = prompt.alert();
        EXPECT_EQ(screen.root->presentedViewController(), alert.get());
        EXPECT_EQ(alert->alertTitle(), "Rate Example");
        EXPECT_EQ(alert->actionTitles(), (std::vector<std::string>{"Rate Example", "Remind me later", "No thanks"}));
    }
}

TEST(RatingPromptTest, RemindMeLaterBringsItBackAfterADayNotBefore) {
    Screen screen;
    RatingPrompt prompt;
    setUp(prompt);
    use(prompt, screen, 15, 5);
    ASSERT_TRUE(prompt.isShowingPrompt());
    press(prompt, screen, "Remind me later");
    EXPECT_FALSE(prompt.isShowingPrompt());
    ASSERT_TRUE(prompt.schedule().reminderRequestDate());
    const pf::Date asked = *prompt.schedule().reminderRequestDate();

    // The press settled the screen and so moved the clock; the wait is therefore measured from the
    // recorded request. If that lies 1 second back, timeIntervalSinceNow gives -1 and the clock
    // moves by a day less 2 seconds, which ends one second short of the day.
    screen.environment.clock().advance(asked.timeIntervalSinceNow() + kDay - 1);
    prompt.appEnteredForeground(true);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(prompt.isShowingPrompt());
    screen.environment.clock().advance(1);
    prompt.appEnteredForeground(true);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(prompt.isShowingPrompt());
    // Launched again while it shows: one alert only.
    prompt.appLaunched(true);
    pf::RunLoop::main().runUntilIdle();
    // The root still presents the prompt's alert, and that alert presents nothing itself, which
    // rules out a second one stacked on top.
    EXPECT_EQ(screen.root->presentedViewController(), prompt.alert().get());
    EXPECT_FALSE(prompt.alert()->presentedViewController());
}

TEST(RatingPromptTest, RateOpensTheReviewPageAndNeitherAnswerPromptsAgain) {
    for (const std::string answer : {"Rate Example", "No thanks"}) {
        SCOPED_TRACE(answer);
        Screen screen;
        RatingPrompt prompt;
        setUp(prompt);
        use(prompt, screen, 15, 5);
        // The list belongs to the shared application and may already have entries, so the test
        // compares growth, not the size itself.
        const std::size_t opened = pf::ui::Application::shared().urlsOpenedOutside().size();
        press(prompt, screen, answer);
        const auto& urls = pf::ui::Application::shared().urlsOpenedOutside();
        if (answer == "Rate Example") {
            ASSERT_EQ(urls.size(), opened + 1);
            EXPECT_EQ(urls.back().absoluteString(), "https://apps.store.example/app/id1234567?action=write-review");
        } else {
            EXPECT_EQ(urls.size(), opened);
        }
        // Far past the 5 days and the one-day reminder, so a postponed prompt would show on this
        // return.
        screen.environment.clock().advance(100 * kDay);
        prompt.appEnteredForeground(true);
        pf::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(prompt.isShowingPrompt());
    }
}

TEST(RatingPromptTest, CountsWithoutPromptingWhenTheApplicationSaysNot) {
    Screen screen;
    RatingPrompt prompt;
    setUp(prompt);
    // 15 uses now and one after 5 days make 16, enough on both counts; only the false argument
    // holds the alert back.
    for (int i = 0; i < 15; ++i) prompt.appEnteredForeground(false);
    screen.environment.clock().advance(5 * kDay);
    prompt.appEnteredForeground(false);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(prompt.isShowingPrompt());
    EXPECT_EQ(prompt.schedule().useCount(), 16);
    // The counts outlive this prompt object: a new one, asked, shows.
    RatingPrompt again;
    setUp(again);
    again.appLaunched(true);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(again.isShowingPrompt());
    const pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    // The result is an error, so false means the picture was written.
    EXPECT_FALSE(gallery.write(*screen.window, "rating-prompt", 2));
}

TEST(RatingPromptTest, WithoutAWindowNothingShows) {
    testsupport::TestEnvironment environment;
    RatingPrompt prompt;
    setUp(prompt);
    // No Screen is made here, so there is no key window to present from, and even a direct request
    // reports false.
    EXPECT_FALSE(prompt.showPrompt());
    EXPECT_FALSE(prompt.isShowingPrompt());
}

}  // namespace
