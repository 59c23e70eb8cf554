/*
 * Runs OVTransitionAnimator through presentations in a 375 × 667 window. The root controller
 * presents a panel whose transitioning delegate, PanelOwner, hands out the animator; the tests
 * then feed pan and tap states mostly straight into that animator and read the panel's frame, the
 * background's alpha and whether the panel is still presented. Time moves by advancing the main
 * run loop, so durations are checked by stopping just short of them and then stepping over. A
 * panel has to be presented before a pan or tap is sent, because the owner's animator comes from
 * the presentation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/OVTransitionAnimator.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/presentation/TransitioningDelegate.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/testing/TouchDriver.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

using app::OVTransitionAnimator;
using State = OVTransitionAnimator::State;

namespace {

// The container's part: one animator kept from the first presentation (or one per press), marked
// for each transition, handed out for interaction only while a pan drives it.
class PanelOwner : public pf::ui::TransitioningDelegate {
public:
    std::shared_ptr<pf::ui::AnimatedTransitioning> animationControllerForPresented(pf::ui::ViewController& presented,
                                                                                   pf::ui::ViewController& presenting,
                                                                                   pf::ui::ViewController& source) override {
        // Without perPress the first animator serves later presentations as well; with it a new
        // one replaces the held one on each call.
        if (!animator || perPress) animator = std::make_shared<OVTransitionAnimator>();
        ++made;
        animator->setIsPresenting(true);
        // shared_from_this needs the three controllers to be owned by shared pointers already.
        animator->setPresentedVC(presented.shared_from_this());
        animator->setPresentingVC(presenting.shared_from_this());
        animator->setSourceVC(source.shared_from_this());
        return animator;
    }
    std::shared_ptr<pf::ui::AnimatedTransitioning> animationControllerForDismissed(pf::ui::ViewController&) override {
        // Takes the animator left by the last presentation and turns it round, so a presentation
        // must have come first.
        animator->setIsPresenting(false);
        return animator;
    }
    std::shared_ptr<pf::ui::InteractiveTransitioning> interactionControllerForDismissal(
        pf::ui::AnimatedTransitioning&) override {
        // Null lets the dismissal play by time, as after a tap. A pan must therefore have made the
        // animator interactive before the dismissal asks here.
        return animator && animator->interactive() ? animator : nullptr;
    }

    std::shared_ptr<OVTransitionAnimator> animator;
    bool perPress = false;
    int made = 0;
};

class OVTransitionAnimatorTest : public ::testing::Test {
protected:
    // Shows and lays out the window before the test body, so a test can present at once and the
    // panel has a coloured screen with large text behind it.
    void SetUp() override {
        root_->view().setBackgroundColor(app::Colors::daytime());
        auto label = std::make_shared<pf::ui::Label>(pf::Rect{20, 200, 335, 60});
        label->setText("Berlin 21°");
        label->setFont(pf::Font::boldSystemFontOfSize(40));
        label->setTextColor(pf::Color::whiteColor());
        root_->view().addSubview(label);
        window_->setRootViewController(root_);
        window_->makeKeyAndVisible();
        window_->layoutIfNeeded();
    }
    void TearDown() override {
        // One second outlasts the longest transition of 0.5 s, so one that a test left running
        // ends before the root controller is taken away.
        pf::RunLoop::main().advance(1);
        window_->setRootViewController(nullptr);
    }

    std::shared_ptr<pf::ui::ViewController> makePanel() {
        auto panel = std::make_shared<pf::ui::ViewController>();
        // The custom style goes with the delegate set next, through which the presentation reaches
        // PanelOwner; the fixture holds the owner for as long as the panels need it.
        panel->setModalPresentationStyle(pf::ui::ViewController::ModalPresentationStyle::Custom);
        panel->setTransitioningDelegate(owner_);
        panel->view().setBackgroundColor(app::Colors::midnightBlue());
        auto title = std::make_shared<pf::ui::Label>(pf::Rect{20, 40, 280, 30});
        title->setText("Menu");
        title->setTextColor(pf::Color::whiteColor());
        title->setFont(pf::Font::boldSystemFontOfSize(22));
        panel->view().addSubview(title);
        // The three rows sit at y 100, 144 and 188, each 44 points high.
        double y = 100;
        for (const char* row : {"Weather  \xE2\x80\xBA", "Maps  \xE2\x80\xBA", "Settings  \xE2\x80\xBA"}) {
            auto label = std::make_shared<pf::ui::Label>(pf::Rect{20, y, 280, 44});
            label->setText(row);
            label->setTextColor(pf::Color::whiteColor());
            label->setTextAlignment(pf::TextAlignment::Right);
            panel->view().addSubview(label);
            y += 44;
        }
        return panel;
    }
    // Presents a panel and lets the presentation end.
    std::shared_ptr<pf::ui::ViewController> present() {
        auto panel = makePanel();
        root_->presentViewController(panel, true);
        pf::RunLoop::main().advance(OVTransitionAnimator::kDuration);
        return panel;
    }
    // Searches the window by tag at each call, so no pointer to a background from an earlier
    // presentation is kept.
    pf::ui::View* background() const { return window_->viewWithTag(OVTransitionAnimator::kBackgroundTag); }
    // Stays true while a dismissal is still animating and turns false when it completes; the
    // timing checks depend on this.
    bool presented() const { return root_->presentedViewController() != nullptr; }

    testsupport::TestEnvironment env_;
    // The window's width of 375 is the distance a panel slides, although the panel itself is 320
    // wide.
    std::shared_ptr<pf::ui::Window> window_ =
        std::make_shared<pf::ui::Window>(std::make_shared<pf::ui::Screen>(pf::Rect{0, 0, 375, 667}, 2));
    std::shared_ptr<pf::ui::ViewController> root_ = std::make_shared<pf::ui::ViewController>();
    std::shared_ptr<PanelOwner> owner_ = std::make_shared<PanelOwner>();
};

}  // namespace

TEST_F(OVTransitionAnimatorTest, PresentsAThreeHundredTwentyPointPanelOverTheBlurredScreenInHalfASecond) {
    auto panel = makePanel();
    int completions = 0;
    root_->presentViewController(panel, true, [&] { ++completions; });
    pf::ui::View* back = background();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame(), window_->bounds());
    EXPECT_TRUE(back->isUserInteractionEnabled());
    // The cast is unchecked and holds as long as the animator uses an ImageView for its
    // background.
    EXPECT_TRUE(static_cast<pf::ui::ImageView*>(back)->image()) << "the blurred picture of the covered screen";
    EXPECT_EQ(back->gestureRecognizers().size(), 2u);
    EXPECT_EQ(panel->view().gestureRecognizers().size(), 1u);
    // No time has passed yet, but the frame already has its final value; the animation does not
    // delay it.
    EXPECT_EQ(panel->view().frame(), (pf::Rect{0, 0, 320, 667}));
    EXPECT_EQ(back->alpha(), 1);
    EXPECT_EQ(owner_->animator->transitionDuration(nullptr), 0.5);
    // 0.49 s and then 0.01 s put the two checks on either side of the 0.5 s duration.
    pf::RunLoop::main().advance(0.49);
    EXPECT_EQ(completions, 0);
    pf::RunLoop::main().advance(0.01);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(presented());
}

// Each row: where the pan starts, where it is released (as a share of the start) and how fast,
// or a pan the system cancels → whether the panel goes.
struct PanCase {
    const char* name;
    double startX;
    // Release position divided by start position: 0.4 of a start at 200 is x = 80.
    double releaseShare;
    // Negative is a move to the left; in this table just the sign matters.
    double velocityX;
    State end;
    bool dismissed;
};

TEST_F(OVTransitionAnimatorTest, APanRightOfThePanelsMiddleDragsItAwayOrBack) {
    // Below half the panel goes whatever the velocity. At 60 % it goes only if flicked left, and
    // rest does not count as that. The last two rows would go if they ended normally, so it is the
    // state that keeps the panel.
    const PanCase cases[] = {
        {"40 % flicked left", 200, 0.4, -1, State::Ended, true},
        {"40 % at rest", 200, 0.4, 0, State::Ended, true},
        {"40 % flicked right", 200, 0.4, 1, State::Ended, true},
        {"60 % flicked left", 200, 0.6, -1, State::Ended, true},
        {"60 % at rest", 200, 0.6, 0, State::Ended, false},
        {"60 % flicked right", 200, 0.6, 1, State::Ended, false},
        {"cancelled by the system", 200, 0.2, -1, State::Cancelled, false},
        {"failed", 200, 0.2, -1, State::Failed, false},
    };
    for (const PanCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = present();
        auto& animator = *owner_->animator;
        // 200 lies right of the panel's middle, 320 / 2 = 160, so the pan is accepted and starts
        // an interactive dismissal.
        animator.panned(State::Began, {c.startX, 300}, 0);
        EXPECT_TRUE(animator.interactive());
        const double x = c.startX * c.releaseShare;
        animator.panned(State::Changed, {x, 300}, c.velocityX);
        // The share left over moves the panel by the window's width: at 0.4 it stands at −0.6 ×
        // 375 = −225, and the background's alpha is 0.4.
        EXPECT_EQ(panel->view().frame(), (pf::Rect{-(1 - c.releaseShare) * 375, 0, 320, 667}));
        EXPECT_DOUBLE_EQ(background()->alpha(), c.releaseShare);
        animator.panned(c.end, {x, 300}, c.velocityX);
        if (c.dismissed) {
            pf::RunLoop::main().advance(0.24);
            EXPECT_TRUE(presented()) << "finishing takes a quarter of a second";
            pf::RunLoop::main().advance(0.01);
            EXPECT_FALSE(presented());
            // A finished panel ends one window width to the left and is 375 wide, unlike the 320
            // it had during the drag.
            EXPECT_EQ(panel->view().frame(), (pf::Rect{-375, 0, 375, 667}));
        } else {
            // A return takes twice as long as a finish, and the animator counts as interactive
            // until it is over.
            pf::RunLoop::main().advance(0.49);
            EXPECT_TRUE(animator.interactive()) << "the return takes half a second";
            pf::RunLoop::main().advance(0.01);
            EXPECT_TRUE(presented());
            EXPECT_EQ(panel->view().frame(), (pf::Rect{0, 0, 320, 667}));
            EXPECT_EQ(background()->alpha(), 1);
            // Removes the panel that stayed, without animation, so the next row starts with
            // nothing presented.
            root_->dismissViewController(false);
        }
        EXPECT_FALSE(animator.interactive());
    }
}

TEST_F(OVTransitionAnimatorTest, APanLeftOfThePanelsMiddleOrWithoutNumbersDoesNothing) {
    auto panel = present();
    auto& animator = *owner_->animator;
    // 100 is left of the middle at 160, so no dismissal starts.
    animator.panned(State::Began, {100, 300}, 0);
    EXPECT_FALSE(animator.interactive());
    EXPECT_FALSE(panel->isBeingDismissed());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    animator.panned(State::Began, {nan, 300}, 0);
    EXPECT_FALSE(animator.interactive());
    animator.panned(State::Began, {200, 300}, 0);
    animator.panned(State::Changed, {nan, 300}, 0);
    // The position is valid but the velocity is not; that is enough to ignore the release, and the
    // pan stays open.
    animator.panned(State::Ended, {150, 300}, nan);
    EXPECT_TRUE(animator.interactive()) << "the readings without numbers are ignored";
    // Past the start the fraction stays at 1; left of the middle the moves still count.
    animator.panned(State::Changed, {260, 300}, 0);
    EXPECT_EQ(panel->view().frame(), (pf::Rect{0, 0, 320, 667}));
    // Below the range the fraction is held at 0, which puts the panel at −375 and not at −562.5.
    animator.updateInteractiveTransition(-0.5);
    EXPECT_EQ(panel->view().frame(), (pf::Rect{-375, 0, 320, 667}));
    // 40 / 200 = 0.2 is under a half, so the panel goes in the quarter second of a finish.
    animator.panned(State::Ended, {40, 300}, 0);
    pf::RunLoop::main().advance(0.25);
    EXPECT_FALSE(presented());
}

TEST_F(OVTransitionAnimatorTest, AnEndedTapOnTheBackgroundDismissesAndACancelledOneDoesNot) {
    present();
    auto& animator = *owner_->animator;
    animator.tapped(State::Cancelled);
    pf::RunLoop::main().advance(1);
    EXPECT_TRUE(presented());
    // A dismissal by tap plays the full 0.5 s, not the 0.25 s of a released pan.
    animator.tapped(State::Ended);
    pf::RunLoop::main().advance(0.49);
    EXPECT_TRUE(presented());
    pf::RunLoop::main().advance(0.01);
    EXPECT_FALSE(presented());
}

TEST_F(OVTransitionAnimatorTest, OneAnimatorServesACancelThenAFinishAndOnePerPressWorksToo) {
    for (bool perPress : {false, true}) {
        SCOPED_TRACE(perPress ? "one per press" : "one per owner");
        owner_->perPress = perPress;
        // Drops the animator of the previous round, so this round's first presentation makes its
        // own.
        owner_->animator.reset();
        present();
        // Holding the first animator keeps it alive, so a later one cannot turn up at the same
        // address and look equal.
        auto first = owner_->animator;
        first->panned(State::Began, {250, 300}, 0);
        // 240 / 250 = 0.96 with a velocity to the right brings the panel back, which takes 0.5 s.
        first->panned(State::Ended, {240, 300}, 1);
        pf::RunLoop::main().advance(0.5);
        ASSERT_TRUE(presented());
        first->panned(State::Began, {250, 300}, 0);
        // 20 / 250 = 0.08 finishes the dismissal; the same animator must have left its earlier
        // return behind.
        first->panned(State::Ended, {20, 300}, -300);
        pf::RunLoop::main().advance(0.25);
        ASSERT_FALSE(presented());
        present();
        EXPECT_EQ(owner_->animator == first, !perPress);
        owner_->animator->tapped(State::Ended);
        pf::RunLoop::main().advance(0.5);
        EXPECT_FALSE(presented());
    }
}

TEST_F(OVTransitionAnimatorTest, APanelShownAgainKeepsOnePan) {
    // One panel for the three rounds: a recogniser added at each presentation would show up here
    // as a count of 2 or 3.
    auto panel = makePanel();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        root_->presentViewController(panel, true);
        pf::RunLoop::main().advance(OVTransitionAnimator::kDuration);
        ASSERT_TRUE(presented());
        EXPECT_EQ(panel->view().gestureRecognizers().size(), 1u);
        owner_->animator->tapped(State::Ended);
        pf::RunLoop::main().advance(OVTransitionAnimator::kDuration);
        ASSERT_FALSE(presented());
    }
}

TEST_F(OVTransitionAnimatorTest, AfterTheFingerLetGoAnotherPanNeitherMovesThePanelNorDecidesAgain) {
    struct Case {
        const char* name;
        double releaseX;
        bool dismissed;
    };
    // From a start at 300, 60 gives 0.2 and finishes, while 250 gives about 0.83 and returns.
    for (const Case& c : {Case{"finishing", 60, true}, Case{"returning", 250, false}}) {
        SCOPED_TRACE(c.name);
        auto panel = present();
        auto& animator = *owner_->animator;
        animator.panned(State::Began, {300, 300}, 0);
        animator.panned(State::Changed, {c.releaseX, 300}, 0);
        animator.panned(State::Ended, {c.releaseX, 300}, 0);
        // 0.1 s is less than both the 0.25 s finish and the 0.5 s return, so the panel is still on
        // its way.
        pf::RunLoop::main().advance(0.1);
        const pf::Rect settling = panel->view().frame();
        // A second finger on the background while the panel settles.
        animator.panned(State::Began, {280, 300}, 0);
        animator.panned(State::Changed, {290, 300}, 0);
        EXPECT_EQ(panel->view().frame(), settling);
        // If this release counted, its position right of the start would bring back a panel that
        // is already leaving.
        animator.panned(State::Ended, {290, 300}, 0);
        animator.panned(State::Cancelled, {290, 300}, 0);
        pf::RunLoop::main().advance(OVTransitionAnimator::kDuration);
        EXPECT_EQ(presented(), !c.dismissed);
        EXPECT_FALSE(animator.interactive());
        if (!c.dismissed) {
            EXPECT_EQ(panel->view().frame(), (pf::Rect{0, 0, 320, 667}));
            // The next pan drives a dismissal of its own.
            animator.panned(State::Began, {300, 300}, 0);
            EXPECT_TRUE(animator.interactive());
            animator.panned(State::Changed, {150, 300}, 0);
            // 150 / 300 is a half, and half of 375 is 187.5.
            EXPECT_EQ(panel->view().frame(), (pf::Rect{-187.5, 0, 320, 667}));
            animator.panned(State::Ended, {30, 300}, 0);
            pf::RunLoop::main().advance(OVTransitionAnimator::kFinishDuration);
            EXPECT_FALSE(presented());
        }
    }
}

TEST_F(OVTransitionAnimatorTest, AFingerDraggingThePanelLeftClosesIt) {
    auto panel = present();
    pf::ui::testing::TouchDriver touches(*window_);
    // Goes through the window's touch handling and the attached recognisers, where the other tests
    // call panned themselves.
    touches.drag({280, 300}, {30, 300}, 0.2);
    pf::RunLoop::main().advance(0.5);
    EXPECT_FALSE(presented());
    EXPECT_FALSE(owner_->animator->interactive());
}

TEST_F(OVTransitionAnimatorTest, APanelHalfWayIsWrittenToTheGallery) {
    present();
    auto& animator = *owner_->animator;
    animator.panned(State::Began, {300, 300}, 0);
    animator.panned(State::Changed, {150, 300}, 0);
    window_->layoutIfNeeded();
    pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    EXPECT_FALSE(gallery.write(*window_, "panel-half"));
    // Ends the pan so that the dismissal is not left open; TearDown gives it the time to finish.
    animator.panned(State::Ended, {150, 300}, -1);
}
