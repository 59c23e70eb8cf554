/*
 * Covers modal presentation from request to dismissal: refused requests, nested screens, sheets
 * and popovers that adapt to the device, alerts, and a custom transition driven by hand. Each test
 * creates its TestEnvironment first, then shows a root controller in a window and presents from
 * it. Animated steps are followed by settle(), which runs the main loop until it is idle, while
 * steps without animation are checked at once. The interactive dismissal needs neither, as the
 * test itself moves and ends it through PanelAnimator. Refused presentations are recognised by
 * their log lines and by completions that do not run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/presentation/AnimatedTransitioning.h"
#include "platform/ui/presentation/PercentDrivenInteractiveTransition.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/presentation/TransitionContext.h"
#include "platform/ui/presentation/TransitioningDelegate.h"
#include "platform/ui/testing/TouchDriver.h"
#include "tests/platform/ui/controller/ControllerJournal.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace controllertest;
using pf::Rect;
using pf::ui::PopoverPresentationController;
using pf::ui::ViewController;
using Style = ViewController::ModalPresentationStyle;

void settle() { pf::RunLoop::main().runUntilIdle(); }

// Looks for a part of any line in the shared crash reporter's log, so the text around it may vary.
bool logged(const std::string& text) {
    const auto lines = pf::CrashReporter::shared().lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(PresentationTest, APresentationWhileAnotherRunsOrFromOutsideAWindowIsRefusedWithoutCompletion) {
    testsupport::TestEnvironment env;
    auto root = std::make_shared<ViewController>();
    auto window = showInWindow(root);
    // Each completion below adds a different amount, so the sum tells which of them ran: 1 is the
    // first alone, while 11 would mean that the second ran too.
    int completions = 0;
    auto first = std::make_shared<ViewController>();
    root->presentViewController(first, true, [&] { ++completions; });
    EXPECT_TRUE(first->isBeingPresented());
    auto second = std::make_shared<ViewController>();
    // The two requests meet different obstacles: root already presents a controller, while first
    // is itself still being presented. That is why two different messages are expected below.
    root->presentViewController(second, true, [&] { completions += 10; });
    first->presentViewController(second, true, [&] { completions += 100; }) ;
    settle();
    EXPECT_EQ(completions, 1) << "the second one, asked while the first ran, is refused";
    EXPECT_TRUE(logged("which is already presenting pf::ui::ViewController"));
    EXPECT_TRUE(logged("while a presentation is in progress!"));
    EXPECT_EQ(root->presentedViewController(), first.get());

    // This controller was never put in a window, so its request is refused even though nothing
    // else is being presented.
    auto loose = std::make_shared<ViewController>();
    loose->presentViewController(std::make_shared<ViewController>(), false, [&] { completions += 1000; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(loose->presentedViewController(), nullptr);
    EXPECT_TRUE(logged("whose view is not in the window hierarchy!"));

    // Without animation the dismissal is over when the call returns, completion included, so no
    // settle() is needed.
    root->dismissViewController(false, [&] { ++completions; });
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(first->presentingViewController(), nullptr);
    // viewIfLoaded() reads the view without loading one just for this check.
    EXPECT_EQ(first->viewIfLoaded()->superview(), nullptr);
}

TEST(PresentationTest, DismissingTakesWhatThePresentedScreenPresentsWithIt) {
    testsupport::TestEnvironment env;
    auto root = std::make_shared<ViewController>();
    auto window = showInWindow(root);
    auto middle = std::make_shared<ViewController>();
    auto top = std::make_shared<ViewController>();
    root->presentViewController(middle, false);
    // This works without settle() because middle was presented without animation and is already in
    // the window.
    middle->presentViewController(top, false);
    EXPECT_EQ(top->presentingViewController(), middle.get());
    // A single call on root removes both screens: middle, which it presents, and top, which middle
    // presents.
    root->dismissViewController(true);
    settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(middle->presentedViewController(), nullptr);
    EXPECT_EQ(top->appearanceState(), ViewController::AppearanceState::Disappeared);
    EXPECT_EQ(window->subviews().size(), 1u) << "only the root's view is left";
}

TEST(PresentationTest, SheetsAdaptToFullScreenOnAPhoneAndKeepTheirSizeOnATablet) {
    testsupport::TestEnvironment env;
    for (const bool tablet : {false, true}) {
        auto root = std::make_shared<ViewController>();
        auto window = showInWindow(root, tablet ? tabletScreen() : phoneScreen());
        auto sheet = std::make_shared<ViewController>();
        sheet->setModalPresentationStyle(Style::FormSheet);
        // The idiom is read from the shared device, so it has to be set before the presentation
        // decides on its style.
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(tablet ? pf::ui::Device::UserInterfaceIdiom::Pad
                                                                    : pf::ui::Device::UserInterfaceIdiom::Phone);
        root->presentViewController(sheet, false);
        EXPECT_EQ(sheet->presentationController().effectivePresentationStyle(), tablet ? Style::FormSheet : Style::FullScreen);
        // The tablet sheet keeps 540 by 620 points and is centred on 768 by 1024: (768 - 540) / 2
        // = 114 and (1024 - 620) / 2 = 202. On the phone it fills the whole screen.
        EXPECT_EQ(sheet->view().frame(), tablet ? (Rect{114, 202, 540, 620}) : (Rect{0, 0, 375, 667}));
        // A full-screen presentation covers root, which therefore disappears; a sheet leaves it
        // visible and appeared.
        EXPECT_EQ(root->appearanceState(), tablet ? ViewController::AppearanceState::Appeared
                                                  : ViewController::AppearanceState::Disappeared);
        root->dismissViewController(false);
    }
    // The loop ends on the tablet, so the shared device is put back to a phone.
    pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
}

// Answers the question about adapting with whatever the test stored and counts the other
// callbacks. An empty answer leaves the choice to the presentation; Style::None keeps the popover
// a popover.
class PopoverAnswers : public pf::ui::PopoverPresentationControllerDelegate {
public:
    std::optional<Style> adaptivePresentationStyle(pf::ui::PresentationController&, const pf::ui::TraitCollection&) override {
        return answer;
    }
    void prepareForPopoverPresentation(PopoverPresentationController&) override { ++prepared; }
    void popoverPresentationControllerDidDismissPopover(PopoverPresentationController&) override { ++dismissed; }
    std::optional<Style> answer;
    int prepared = 0;
    int dismissed = 0;
};

struct PopoverScene {
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::shared_ptr<pf::ui::View> source = std::make_shared<pf::ui::View>(Rect{20, 100, 40, 30});
    std::shared_ptr<pf::ui::View> passthrough = std::make_shared<pf::ui::View>(Rect{300, 600, 60, 40});
    std::shared_ptr<ViewController> content = std::make_shared<ViewController>();
    std::shared_ptr<PopoverAnswers> delegate = std::make_shared<PopoverAnswers>();
    std::shared_ptr<pf::ui::Window> window;
    int passthroughTaps = 0;

    // Builds the whole scene and presents the popover. All settings are made before the
    // presentation, which asks the delegate for its answer and reads the source, arrow directions
    // and pass-through views.
    explicit PopoverScene(std::optional<Style> answer) {
        root->view().addSubview(source);
        root->view().addSubview(passthrough);
        // The handler captures this, so a scene has to stay where it was built; the count in a
        // moved or copied one would not rise.
        passthrough->addGestureRecognizer(std::make_shared<pf::ui::TapGestureRecognizer>([this](auto& tap) {
            if (tap.state() == pf::ui::GestureRecognizer::Recognized) ++passthroughTaps;
        }));
        window = showInWindow(root);
        // The style comes first, as the popover controller fetched below goes with it.
        content->setModalPresentationStyle(Style::Popover);
        content->setPreferredContentSize({200, 150});
        PopoverPresentationController* popover = content->popoverPresentationController();
        popover->setSourceView(source);
        popover->setSourceRect(source->bounds());
        popover->setPermittedArrowDirections(PopoverPresentationController::Up);
        popover->setPassthroughViews({passthrough});
        delegate->answer = answer;
        popover->setDelegate(delegate);
        root->presentViewController(content, true);
        settle();
    }
};

TEST(PopoverTest, OnACompactWidthItAdaptsToFullScreenUnlessTheDelegateAnswersNone) {
    testsupport::TestEnvironment env;
    PopoverScene adapting(std::nullopt);
    EXPECT_EQ(adapting.content->presentationController().effectivePresentationStyle(), Style::FullScreen);
    EXPECT_EQ(adapting.content->view().frame(), (Rect{0, 0, 375, 667}));

    PopoverScene kept(Style::None);
    auto* popover = kept.content->popoverPresentationController();
    EXPECT_EQ(popover->effectivePresentationStyle(), Style::Popover);
    EXPECT_EQ(kept.delegate->prepared, 1);
    EXPECT_EQ(popover->arrowDirection(), PopoverPresentationController::Up);
    // The source covers y 100 to 130, and the content starts 13 points below it, at 143. Centred
    // on the source's middle at x 40, a width of 200 would start at -60, so it is moved in to 10.
    EXPECT_EQ(kept.content->view().frame(), (Rect{10, 143, 200, 150})) << "below the source, inside the window";
    EXPECT_EQ(kept.root->appearanceState(), ViewController::AppearanceState::Appeared);
}

// Here no adaptive style is answered, so the popover adapts on the phone and the delegate is asked
// for a replacement. The controller it returns is the one presented, with the content inside.
TEST(PopoverTest, WhenItAdaptsTheDelegateMayHandAControllerToShowInstead) {
    testsupport::TestEnvironment env;
    struct Wrapping : pf::ui::PopoverPresentationControllerDelegate {
        std::shared_ptr<ViewController> viewControllerForAdaptivePresentationStyle(pf::ui::PresentationController& pc,
                                                                                   Style style) override {
            EXPECT_EQ(style, Style::FullScreen);
            // The presented controller comes as a reference. shared_from_this() joins its existing
            // ownership; a new shared_ptr made from its address would delete it a second time.
            wrapper = std::make_shared<pf::ui::NavigationController>(pc.presentedViewController().shared_from_this());
            return wrapper;
        }
        // Kept so that the test can compare it with what root presents.
        std::shared_ptr<pf::ui::NavigationController> wrapper;
    };
    auto root = std::make_shared<ViewController>();
    auto window = showInWindow(root);
    auto content = std::make_shared<ViewController>();
    content->setModalPresentationStyle(Style::Popover);
    auto delegate = std::make_shared<Wrapping>();
    content->popoverPresentationController()->setDelegate(delegate);
    content->popoverPresentationController()->setSourceView(root->viewPtr());
    root->presentViewController(content, false);
    ASSERT_NE(delegate->wrapper, nullptr);
    EXPECT_EQ(root->presentedViewController(), delegate->wrapper.get());
    EXPECT_EQ(content->navigationController(), delegate->wrapper.get());
    EXPECT_EQ(content->appearanceState(), ViewController::AppearanceState::Appeared);
    // Called on the content, which root does not present directly; the dismissal has to take the
    // wrapper around it away.
    content->dismissViewController(false);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST(PopoverTest, APassThroughViewGetsTheTapAndATapOutsideClosesIt) {
    testsupport::TestEnvironment env;
    PopoverScene scene(Style::None);
    pf::ui::testing::TouchDriver touches(*scene.window);
    // Inside the pass-through view, which covers x 300 to 360 and y 600 to 640: its recognizer
    // gets the tap and the popover stays open.
    touches.tap({330, 620});
    EXPECT_EQ(scene.passthroughTaps, 1);
    EXPECT_EQ(scene.root->presentedViewController(), scene.content.get());
    touches.tap({100, 200});  // inside the bubble
    EXPECT_EQ(scene.root->presentedViewController(), scene.content.get());
    // Outside both the bubble and the pass-through view. This tap only closes the popover, with
    // animation, so the result is checked after settle().
    touches.tap({300, 400});
    settle();
    EXPECT_EQ(scene.root->presentedViewController(), nullptr);
    EXPECT_EQ(scene.delegate->dismissed, 1);
    EXPECT_EQ(scene.passthroughTaps, 1);
}

TEST(AlertTest, TheHandlerRunsOnceAfterTheDismissal) {
    testsupport::TestEnvironment env;
    auto root = std::make_shared<ViewController>();
    auto window = showInWindow(root);
    auto alert = std::make_shared<pf::ui::AlertController>("Significant Time Deviation", "Check the clock.");
    std::vector<std::string> seen;
    alert->addAction(std::make_shared<pf::ui::AlertAction>("Later", pf::ui::AlertAction::Style::Default,
                                                           [&](pf::ui::AlertAction& a) { seen.push_back(a.title()); }));
    // Asks root at the moment the handler runs, so the recorded text shows whether the alert was
    // still presented.
    alert->addAction(std::make_shared<pf::ui::AlertAction>("OK", pf::ui::AlertAction::Style::Cancel, [&](auto& a) {
        seen.push_back(a.title() + (root->presentedViewController() ? " while shown" : " after dismissal"));
    }));
    // OK was added second but is listed first, because its style is Cancel and there are just two
    // actions.
    EXPECT_EQ(alert->actionTitles(), (std::vector<std::string>{"OK", "Later"})) << "cancel on the left of a pair";
    root->presentViewController(alert, true);
    settle();
    EXPECT_EQ(root->appearanceState(), ViewController::AppearanceState::Appeared) << "the alert leaves the screen under it";

    pf::ui::testing::TouchDriver touches(*window);
    // Relies on the alert's box being the last subview of its view.
    const Rect box = alert->view().subviews().back()->frame();
    // A quarter of the width from the left is the middle of the left button, OK. 22 points above
    // the bottom is half of a 44-point row.
    touches.tap({box.minX() + box.width / 4, box.maxY() - 22});
    // The tap has already chosen an action, so further presses are refused, even of the same one
    // and before the dismissal has finished. Without this a handler could run twice.
    EXPECT_FALSE(alert->pressAction(*alert->actionWithTitle("Later")));
    EXPECT_FALSE(alert->pressAction(*alert->actionWithTitle("OK")));
    settle();
    EXPECT_EQ(seen, (std::vector<std::string>{"OK after dismissal"}));
}

// The first title is too long for half of the box, so the buttons go on top of each other instead
// of side by side.
TEST(AlertTest, APairTooWideForItsHalvesIsStackedWithCancelLast) {
    testsupport::TestEnvironment env;
    auto root = std::make_shared<ViewController>();
    auto window = showInWindow(root);
    auto alert = std::make_shared<pf::ui::AlertController>("Data not current!", "Old data.");
    std::vector<std::string> seen;
    alert->addAction(std::make_shared<pf::ui::AlertAction>("Proceed anyway with the old data", pf::ui::AlertAction::Style::Default,
                                                           [&](pf::ui::AlertAction& a) { seen.push_back(a.title()); }));
    alert->addAction(std::make_shared<pf::ui::AlertAction>("Cancel", pf::ui::AlertAction::Style::Cancel,
                                                           [&](pf::ui::AlertAction& a) { seen.push_back(a.title()); }));
    root->presentViewController(alert, true);
    settle();
    const Rect box = alert->view().subviews().back()->frame();
    // Two rows of 44 points under the texts; the bottom one is the cancel action.
    pf::ui::testing::TouchDriver touches(*window);
    // Three quarters of the way across, on purpose not the middle. Side by side, Cancel would be
    // on the left and this tap would hit the other action; only in the stacked layout does Cancel
    // reach this far.
    touches.tap({box.midX() + box.width / 4, box.maxY() - 22});
    settle();
    EXPECT_EQ(seen, (std::vector<std::string>{"Cancel"}));
    EXPECT_GT(box.height, 2 * 44.0);
}

// An animator shaped like the side panel's: a 320-point panel from the left edge over the
// covered screen, dismissed by a pan that drives the transition by a fraction.
class PanelAnimator : public pf::ui::PercentDrivenInteractiveTransition,
                      public pf::ui::AnimatedTransitioning,
                      public pf::ui::TransitioningDelegate,
                      public std::enable_shared_from_this<PanelAnimator> {
public:
    double transitionDuration(const pf::ui::TransitionContext*) const override { return 0.5; }
    // Puts the views straight into their end positions and completes within the same call, without
    // running an animation. The branch depends on presenting, which the delegate methods below set
    // when they hand out the animator.
    void animateTransition(pf::ui::TransitionContext& context) override {
        using Key = pf::ui::TransitionContext::Key;
        pf::ui::View& container = context.containerView();
        const Rect c = container.bounds();
        if (presenting) {
            pf::ui::View* panel = context.viewForKey(Key::To);
            background = std::make_shared<pf::ui::View>(c);
            // The dismissal finds the background again through this tag, so the number must be the
            // same in each method that looks it up.
            background->setTag(111);
            background->setAlpha(0);
            container.addSubview(background);
            panel->setFrame({-320, c.y, 320, c.height});
            container.addSubview(context.viewControllerForKey(Key::To)->viewPtr());
            panel->setFrame({0, c.y, 320, c.height});
            background->setAlpha(1);
        } else {
            container.viewWithTag(111)->setAlpha(0);
            pf::ui::View* panel = context.viewForKey(Key::From);
            // Moves the centre, not the origin. In a container 375 wide the panel then covers x
            // -535 to -215, fully outside.
            panel->setCenter({-c.width, c.midY()});
        }
        context.completeTransition(true);
    }
    void animationEnded(bool completed) override { ended.push_back(completed); }

    // Keeps the context for the calls that follow. The pointer does not own it, and update,
    // finish, cancel and panel() all use it unchecked, so an interactive transition must have
    // started before any of them is called.
    void startInteractiveTransition(pf::ui::TransitionContext& context) override {
        PercentDrivenInteractiveTransition::startInteractiveTransition(context);
        this->context = &context;
    }
    // Here p is the share of the panel still showing, not the progress of the dismissal: 1 is
    // fully open, 0 is closed. The background's alpha follows it directly.
    void updateInteractiveTransition(double p) override {
        PercentDrivenInteractiveTransition::updateInteractiveTransition(p);
        const Rect c = context->containerView().bounds();
        // The shift is measured in container widths, not in the panel's 320 points. At p 0.6 and a
        // width of 375, x is -(0.4 * 375) = -150.
        panel().setFrame({c.x - (1 - p) * c.width, c.y, 320, c.height});
        context->containerView().viewWithTag(111)->setAlpha(p);
    }
    void finishInteractiveTransition() override {
        PercentDrivenInteractiveTransition::finishInteractiveTransition();
        const Rect c = context->containerView().bounds();
        // The panel takes the container's whole size, moved one width to the left, so it ends 375
        // wide and not 320.
        panel().setFrame(c.offsetBy(-c.width, 0));
        context->containerView().viewWithTag(111)->setAlpha(0);
        // Comes last, because once the transition completes the panel is taken out of the
        // container that the lines above work on.
        context->completeTransition(true);
    }
    void cancelInteractiveTransition() override {
        PercentDrivenInteractiveTransition::cancelInteractiveTransition();
        const Rect c = context->containerView().bounds();
        panel().setFrame({c.x, c.y, 320, c.height});
        // False reports that the dismissal did not happen: the panel goes back to the left edge
        // and stays presented.
        context->completeTransition(false);
    }

    std::shared_ptr<pf::ui::AnimatedTransitioning> animationControllerForPresented(ViewController&, ViewController&,
                                                                                   ViewController&) override {
        presenting = true;
        // The pointer shares ownership with this object and points at its AnimatedTransitioning
        // part. shared_from_this() needs an existing owner, so the animator has to be created as a
        // shared_ptr.
        return std::shared_ptr<pf::ui::AnimatedTransitioning>(shared_from_this(), this);
    }
    std::shared_ptr<pf::ui::AnimatedTransitioning> animationControllerForDismissed(ViewController&) override {
        presenting = false;
        return std::shared_ptr<pf::ui::AnimatedTransitioning>(shared_from_this(), this);
    }
    std::shared_ptr<pf::ui::InteractiveTransitioning> interactionControllerForDismissal(
        pf::ui::AnimatedTransitioning&) override {
        // Null makes the dismissal an ordinary one, which goes through animateTransition() instead
        // of waiting for updates.
        if (!interactive) return nullptr;
        return std::shared_ptr<pf::ui::InteractiveTransitioning>(shared_from_this(), this);
    }

    // Valid only in a dismissal, where the panel is the view being left. In a presentation the
    // From key would stand for the other side.
    pf::ui::View& panel() const {
        return *context->viewForKey(pf::ui::TransitionContext::Key::From);
    }

    bool presenting = false;
    // Read when a dismissal begins, so a test sets it before calling dismissViewController().
    bool interactive = false;
    pf::ui::TransitionContext* context = nullptr;
    std::shared_ptr<pf::ui::View> background;
    // One entry for each transition that has ended, true if it completed and false if it was
    // cancelled.
    std::vector<bool> ended;
};

TEST(CustomTransitionTest, AnInteractiveDismissalEndsWithTheAnimatorsFramesAfterFinishAndAfterCancel) {
    testsupport::TestEnvironment env;
    auto root = std::make_shared<ViewController>();
    auto window = showInWindow(root);
    auto animator = std::make_shared<PanelAnimator>();
    auto panel = std::make_shared<pf::ui::NavigationController>(std::make_shared<ViewController>());
    panel->setModalPresentationStyle(Style::Custom);
    panel->setTransitioningDelegate(animator);
    root->presentViewController(panel, true);
    settle();
    EXPECT_EQ(panel->view().frame(), (Rect{0, 0, 320, 667}));
    EXPECT_EQ(animator->background->alpha(), 1);
    EXPECT_EQ(root->appearanceState(), ViewController::AppearanceState::Appeared) << "a custom style keeps the screen";

    // A pan to 60 % of where it started, let go: cancelled.
    animator->interactive = true;
    bool interactiveAfter = true;
    // The completion runs after a cancelled dismissal too. interactiveAfter starts as true, so
    // finding it false below proves that the completion was called.
    panel->dismissViewController(true, [&] { interactiveAfter = animator->interactive = false; });
    // The context is set while dismissViewController() is still running, so the test can go on at
    // once, without settle().
    ASSERT_NE(animator->context, nullptr);
    EXPECT_TRUE(animator->context->isInteractive());
    EXPECT_EQ(panel->appearanceState(), ViewController::AppearanceState::Disappearing);
    animator->updateInteractiveTransition(0.6);
    EXPECT_EQ(panel->view().frame(), (Rect{-150, 0, 320, 667}));
    EXPECT_DOUBLE_EQ(animator->background->alpha(), 0.6);
    animator->cancelInteractiveTransition();
    EXPECT_EQ(panel->view().frame(), (Rect{0, 0, 320, 667}));
    EXPECT_FALSE(interactiveAfter);
    // The first entry is the presentation, the second the cancelled dismissal.
    EXPECT_EQ(animator->ended, (std::vector<bool>{true, false}));
    EXPECT_EQ(root->presentedViewController(), panel.get()) << "the panel stays presented";
    EXPECT_EQ(panel->appearanceState(), ViewController::AppearanceState::Appeared);
    EXPECT_FALSE(panel->isBeingDismissed());

    // Again, let go at 40 %: finished.
    animator->interactive = true;
    panel->dismissViewController(true, [&] { animator->interactive = false; });
    animator->updateInteractiveTransition(0.4);
    EXPECT_DOUBLE_EQ(animator->background->alpha(), 0.4);
    animator->finishInteractiveTransition();
    EXPECT_EQ(panel->view().frame(), (Rect{-375, 0, 375, 667}));
    EXPECT_FALSE(animator->interactive);
    EXPECT_EQ(animator->ended, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(panel->viewIfLoaded()->superview(), nullptr);
    EXPECT_EQ(panel->appearanceState(), ViewController::AppearanceState::Disappeared);
}

}  // namespace

namespace {

// The presented controller is held outside the block and outlives the window and the root that
// presented it. Its link back to the presenter must then read as null instead of pointing at a
// destroyed object.
TEST(PresentationTest, APresentedScreenOutlivingItsPresenterDismissesWithoutReachingIt) {
    testsupport::TestEnvironment env;
    auto presented = std::make_shared<ViewController>();
    {
        auto root = std::make_shared<ViewController>();
        auto window = showInWindow(root);
        root->presentViewController(presented, false);
        // Takes root out of the window, so that the window no longer holds on to it when the block
        // ends.
        window->setRootViewController(nullptr);
    }
    EXPECT_EQ(presented->presentingViewController(), nullptr);
    int completions = 0;
    presented->dismissViewController(false, [&] { ++completions; });
    // With no presenter left there is nothing to dismiss from, yet the completion still runs,
    // exactly once, so a caller waiting for it is not left hanging.
    EXPECT_EQ(completions, 1);
}

}  // namespace
