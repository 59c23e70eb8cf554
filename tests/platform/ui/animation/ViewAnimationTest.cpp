/*
 * Checks animations started through the view class: plain, delayed, repeated, spring, keyframe and
 * transition. A block changes the view's model values at once, and the view's layer records
 * animations that run from the old value to the new one. The tests move a virtual clock and
 * compare three things: the model value, the value shown at that instant, and what the completion
 * was told. Completions come from the main run loop, so a test has to run the loop before it can
 * see one. An animation that is removed, replaced or loses its layer is told false.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/animation/KeyframeAnimation.h"
#include "platform/ui/animation/SpringAnimation.h"
#include "platform/ui/animation/LayerTransition.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::Point;
using pf::Rect;
using pf::RunLoop;
using pf::ui::AnimatableValue;
using pf::ui::AnimationCurve;
using pf::ui::AnimationOptions;
using pf::ui::AnimationTransition;
using pf::ui::BasicAnimation;
using pf::ui::KeyframeAnimation;
using pf::ui::Layer;
using pf::ui::SpringAnimation;
using pf::ui::TimingFunction;
using pf::ui::LayerTransition;
using pf::ui::View;
using pf::ui::Window;

// What a completion was told, and how often.
struct Outcome {
    int calls = 0;
    // Empty until the first call, so never told can be kept apart from told false. Later calls
    // overwrite it, and only the count shows that there were several.
    std::optional<bool> finished;
    pf::ui::AnimationCompletionHandler handler() {
        return [this](bool f) {
            ++calls;
            finished = f;
        };
    }
};

double number(const std::optional<AnimatableValue>& value) { return std::get<double>(value.value()); }

Point point(const std::optional<AnimatableValue>& value) { return std::get<Point>(value.value()); }

class ViewAnimationTest : public ::testing::Test {
protected:
    double now() { return env.clock().now().timeIntervalSince1970(); }
    // Reads what is on screen at the clock's present time. The view's own alpha would not do, as
    // it already holds the final value while the animation runs.
    static double shownAlpha(const View& v) { return number(v.layer().presentationValueForKey("opacity")); }
    // Moves the virtual clock and runs what falls due.
    static void advance(double seconds) { RunLoop::main().advance(seconds); }

    // Comes before the view, so the view and its layer go first when the fixture is torn down.
    testsupport::TestEnvironment env;
    // Its centre is (50, 50), the starting point for the position checks in the tests below.
    std::shared_ptr<View> view = std::make_shared<View>(Rect{0, 0, 100, 100});
};

TEST_F(ViewAnimationTest, ModelValuesAreFinalAtOnceAndTheAnimationIsRecordedFromTheOldValue) {
    const double start = now();
    Outcome outcome;
    View::animateWithDuration(0.3, [&] {
        view->setAlpha(0.2);
        view->setFrame({10, 20, 50, 60});
    }, outcome.handler());

    EXPECT_DOUBLE_EQ(view->alpha(), 0.2);
    EXPECT_EQ(view->frame(), (Rect{10, 20, 50, 60}));
    const auto opacity = std::dynamic_pointer_cast<BasicAnimation>(view->layer().animationForKey("opacity"));
    ASSERT_NE(opacity, nullptr);
    EXPECT_DOUBLE_EQ(number(opacity->fromValue()), 1);
    EXPECT_DOUBLE_EQ(number(opacity->toValue()), 0.2);
    EXPECT_DOUBLE_EQ(opacity->duration(), 0.3);
    EXPECT_DOUBLE_EQ(opacity->beginTime(), start);
    EXPECT_EQ(opacity->timingFunction(), TimingFunction::easeInEaseOut());
    // A frame moves the layer's position and sizes its bounds.
    const auto position = std::dynamic_pointer_cast<BasicAnimation>(view->layer().animationForKey("position"));
    ASSERT_NE(position, nullptr);
    // The position is the centre of the frame. The old frame gives (50, 50); the new one gives 10
    // + 50 / 2 = 35 and 20 + 60 / 2 = 50. Only x moves, though the frame's origin changed in both
    // directions.
    EXPECT_EQ(point(position->fromValue()), (Point{50, 50}));
    EXPECT_EQ(point(position->toValue()), (Point{35, 50}));
    EXPECT_NE(view->layer().animationForKey("bounds"), nullptr);
    // Half-way along an ease-in-ease-out curve is half the distance.
    env.clock().advance(0.15);
    EXPECT_NEAR(shownAlpha(*view), 0.6, 1e-6);
    EXPECT_EQ(outcome.calls, 0);
    advance(0.15);
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(ViewAnimationTest, CompletesWhenTheClockPassesItsEndAndNotBefore) {
    Outcome outcome;
    View::animateWithDuration(0.3, [&] { view->setAlpha(0); }, outcome.handler());
    advance(0.29);
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_TRUE(view->layer().animationForKey("opacity"));
    advance(0.01);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.finished, true);
    // The finished animation has left the layer, so the shown value is now the model value.
    EXPECT_TRUE(view->layer().animationKeys().empty());
    EXPECT_DOUBLE_EQ(shownAlpha(*view), 0);
}

TEST_F(ViewAnimationTest, AFractionalRepeatWithAutoreverseEndsAfterAllItsPassesOnItsFinalValue) {
    // Outside an animation block this lands at once and makes 0 the start value of the animation
    // below.
    view->setAlpha(0);
    Outcome outcome;
    // With autoreverse one repeat is a pass forward and a pass back. 2.5 repeats of 1 s are
    // therefore five passes and last 5 s, and the half repeat is a forward pass, so the run stops
    // on 0.8 without a jump.
    View::animateWithDuration(1, 0, {.allowUserInteraction = true, .repeat = true, .repeatCount = 2.5, .autoreverse = true},
                              [&] { view->setAlpha(0.8); }, outcome.handler());
    EXPECT_DOUBLE_EQ(view->alpha(), 0.8);
    // Forward, back, forward, back, forward.
    const std::vector<std::pair<double, double>> shown{{1, 0.8}, {1, 0}, {1, 0.8}, {1, 0}};
    for (const auto& [step, alpha] : shown) {
        advance(step);
        EXPECT_NEAR(shownAlpha(*view), alpha, 1e-9);
    }
    advance(0.99);
    EXPECT_EQ(outcome.calls, 0) << "completed at 4.99 s";
    advance(0.01);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.finished, true);
    EXPECT_DOUBLE_EQ(shownAlpha(*view), 0.8);
}

TEST_F(ViewAnimationTest, RemovingTheLayersAnimationsEndsThemUnfinishedOnTheNextTurn) {
    Outcome outcome;
    std::vector<std::string> steps;
    View::animateWithDuration(1, 0, {.allowUserInteraction = true, .repeat = true, .repeatCount = 2.5, .autoreverse = true},
                              [&] { view->setAlpha(0.8); }, [&](bool finished) {
                                  steps.push_back(finished ? "finished" : "interrupted");
                                  // A completion may start the next animation at once.
                                  View::animateWithDuration(1, [&] { view->setAlpha(0); }, outcome.handler());
                              });
    advance(1.2);
    // At 1.2 s of 5 s. The call only notes that the completion is due; it is told in the next turn
    // of the loop, so it cannot change the layer while the removal is going on.
    view->layer().removeAllAnimations();
    EXPECT_TRUE(steps.empty()) << "told while the remover was still at work";
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(steps, std::vector<std::string>{"interrupted"});
    EXPECT_NE(view->layer().animationForKey("opacity"), nullptr);
    // Goes past the planned end of both animations. The first completion must not be called again
    // at 5 s, while the chained animation finishes normally.
    advance(10);
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_EQ(outcome.finished, true);
}

TEST_F(ViewAnimationTest, AnimationOfAPropertyThatIsAnimatedReplacesItFromTheModelOrFromWhatIsShown) {
    Outcome first;
    Outcome second;
    View::animateWithDuration(1, 0, {.curve = AnimationCurve::Linear}, [&] { view->setAlpha(0); }, first.handler());
    advance(0.5);
    View::animateWithDuration(1, [&] { view->setAlpha(1); }, second.handler());
    auto replacing = std::dynamic_pointer_cast<BasicAnimation>(view->layer().animationForKey("opacity"));
    // Half-way through, 0.5 is on screen, but without further options the new animation starts
    // from the model value, which the first block had already set to 0.
    EXPECT_DOUBLE_EQ(number(replacing->fromValue()), 0);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(first.finished, false);

    // Takes the place of the second animation, which is why its outcome reads false at the end of
    // the test.
    View::animateWithDuration(1, 0, {.curve = AnimationCurve::Linear}, [&] { view->setAlpha(0); }, {});
    advance(0.25);
    View::animateWithDuration(1, 0, {.beginFromCurrentState = true}, [&] { view->setAlpha(1); }, {});
    replacing = std::dynamic_pointer_cast<BasicAnimation>(view->layer().animationForKey("opacity"));
    // After 0.25 s of a linear second from 1 to 0 the screen shows 0.75. With this option the new
    // animation starts there, so the view does not jump to the model's 0 first.
    EXPECT_NEAR(number(replacing->fromValue()), 0.75, 1e-9);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(second.finished, false);
}

TEST_F(ViewAnimationTest, ADelayedAnimationShowsItsStartValueUntilItBeginsAndEndsLater) {
    Outcome outcome;
    View::animateWithDuration(0.5, 0.5, {.curve = AnimationCurve::Linear}, [&] { view->setAlpha(0); }, outcome.handler());
    EXPECT_DOUBLE_EQ(view->alpha(), 0);
    // The delay of 0.5 s comes on top of the duration, so the end is at 1 s. At 0.4 s the old
    // value still shows, at 0.75 s the animation is half done, at 0.99 s the completion has not
    // come yet.
    advance(0.4);
    EXPECT_DOUBLE_EQ(shownAlpha(*view), 1);
    advance(0.35);
    EXPECT_NEAR(shownAlpha(*view), 0.5, 1e-9);
    advance(0.24);
    EXPECT_EQ(outcome.calls, 0);
    advance(0.01);
    EXPECT_EQ(outcome.finished, true);
}

TEST_F(ViewAnimationTest, AnimatingViewsTakeNoTouchesUnlessTheyAllowInteraction) {
    auto window = std::make_shared<Window>();
    window->addSubview(view);
    View::animateWithDuration(1, [&] { view->setAlpha(0.5); });
    // The touch falls through to the window although the point lies inside the view. Once the
    // animation is over the view is hit again.
    EXPECT_EQ(window->hitTest({50, 50}, nullptr), window.get());
    advance(1);
    EXPECT_EQ(window->hitTest({50, 50}, nullptr), view.get());

    View::animateWithDuration(1, 0, {.allowUserInteraction = true}, [&] { view->setAlpha(0.6); });
    EXPECT_EQ(window->hitTest({50, 50}, nullptr), view.get());
}

TEST_F(ViewAnimationTest, SpringsSwingPastTheirEndOrNotAndEndOnTheirFinalValue) {
    struct Case {
        double damping;
        double velocity;
        bool overshoots;
    };
    // A damping of 0.3 swings past the end. At 1 the spring settles without passing it, unless it
    // starts fast: with a velocity of 20 it shoots over even so.
    for (const Case& c : {Case{0.3, 0, true}, Case{1, 0, false}, Case{1, 20, true}}) {
        auto v = std::make_shared<View>(Rect{0, 0, 10, 10});
        Outcome outcome;
        View::animateWithDuration(0.5, 0, c.damping, c.velocity, {}, [&] { v->setCenter({105, 5}); }, outcome.handler());
        const auto spring = std::dynamic_pointer_cast<SpringAnimation>(v->layer().animationForKey("position"));
        ASSERT_NE(spring, nullptr);
        EXPECT_DOUBLE_EQ(spring->dampingRatio(), c.damping);
        double farthest = 0;
        // The centre of a 10 by 10 view at the origin is 5, so the first sample is compared with
        // the true start.
        double previous = 5;
        bool monotone = true;
        // Takes 49 samples 0.01 s apart and stops at 0.49 s of 0.5 s. The completion must still be
        // open then, and the last step below brings it.
        for (int i = 0; i < 49; ++i) {
            advance(0.01);
            const double x = point(v->layer().presentationValueForKey("position")).x;
            farthest = std::max(farthest, x);
            // The small allowance keeps rounding near the end from counting as a step back.
            monotone = monotone && x >= previous - 1e-9;
            previous = x;
        }
        EXPECT_EQ(farthest > 105 + 1e-6, c.overshoots) << "damping " << c.damping << " velocity " << c.velocity;
        if (!c.overshoots) {
            EXPECT_TRUE(monotone);
        }
        EXPECT_EQ(outcome.calls, 0);
        advance(0.01);
        EXPECT_EQ(outcome.finished, true);
        // The exact end value, without tolerance: whatever the spring still lacked at its last
        // moment, the view stands on its model value afterwards.
        EXPECT_EQ(point(v->layer().presentationValueForKey("position")), (Point{105, 5}));
    }
}

TEST_F(ViewAnimationTest, KeyframesHoldEachValueUntilTheirShareOfTheTimeAndEndOnTheLast) {
    Outcome outcome;
    View::animateKeyframesWithDuration(2, 0, {}, [&] {
        // Start and length are shares of the whole 2 s. Opacity falls to 0.5 in the first 0.5 s,
        // rests until 1 s and reaches 0 at 2 s, which gives the key times 0, 0.25, 0.5 and 1.
        View::addKeyframeWithRelativeStartTime(0, 0.25, [&] { view->setAlpha(0.5); });
        View::addKeyframeWithRelativeStartTime(0.5, 0.5, [&] { view->setAlpha(0); });
        View::addKeyframeWithRelativeStartTime(0.5, 0.5, [&] { view->setCenter({150, 50}); });
    }, outcome.handler());
    EXPECT_DOUBLE_EQ(view->alpha(), 0);
    const auto opacity = std::dynamic_pointer_cast<KeyframeAnimation>(view->layer().animationForKey("opacity"));
    ASSERT_NE(opacity, nullptr);
    EXPECT_EQ(opacity->keyTimes(), (std::vector<double>{0, 0.25, 0.5, 1}));
    // Steps again, not times: the checks fall at 0.25, 0.75, 1 and 1.5 s. The middle two lie in
    // the rest between the keyframes, so both show 0.5.
    const std::vector<std::pair<double, double>> shown{{0.25, 0.75}, {0.5, 0.5}, {0.25, 0.5}, {0.5, 0.25}};
    for (const auto& [step, alpha] : shown) {
        advance(step);
        EXPECT_NEAR(shownAlpha(*view), alpha, 1e-9);
    }
    // Still at 1.5 s. The move runs from 50 to 150 between 1 s and 2 s, so it is half-way at 100.
    EXPECT_NEAR(point(view->layer().presentationValueForKey("position")).x, 100, 1e-9);
    advance(0.5);
    EXPECT_EQ(outcome.finished, true);
    EXPECT_DOUBLE_EQ(shownAlpha(*view), 0);
    EXPECT_EQ(view->center(), (Point{150, 50}));

    auto discrete = KeyframeAnimation::animationWithKeyPath("opacity");
    // Three values share the second equally without blending. At 0.6 s the second third is
    // running, which shows 1.
    discrete->setValues({0.0, 1.0, 0.5});
    discrete->setCalculationMode(KeyframeAnimation::CalculationMode::Discrete);
    discrete->setDuration(1);
    // The key is only a name for finding the animation. What it changes comes from the key path,
    // so the shown opacity follows it.
    view->layer().addAnimation(discrete, "blink");
    env.clock().advance(0.6);
    EXPECT_DOUBLE_EQ(shownAlpha(*view), 1);
    env.clock().advance(0.4);
    // The view's alpha is 0 by now, so 0.5 can only come from the animation's last value.
    EXPECT_DOUBLE_EQ(shownAlpha(*view), 0.5);
}

TEST_F(ViewAnimationTest, TransitionsFlipBetweenViewsHidingOrReplacingThem) {
    auto container = std::make_shared<View>(Rect{0, 0, 200, 200});
    auto panel = std::make_shared<View>(Rect{0, 0, 200, 100});
    auto map = std::make_shared<View>(Rect{0, 0, 200, 100});
    map->setHidden(true);
    container->addSubview(panel);
    container->addSubview(map);
    Outcome flipped;
    // With this option both views stay in the container and only swap their hidden flags. The
    // transition itself is recorded on the container's layer, not on either of the two views.
    View::transitionFromView(*panel, map, 0.5, {.transition = AnimationTransition::FlipFromRight, .showHideTransitionViews = true},
                             flipped.handler());
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(map->isHidden());
    EXPECT_EQ(container->subviews().size(), 2u);
    const auto transition =
        std::dynamic_pointer_cast<LayerTransition>(container->layer().animationForKey(LayerTransition::kTransitionKey));
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->type(), AnimationTransition::FlipFromRight);
    EXPECT_TRUE(panel->layer().animationKeys().empty()) << "the views' own changes are not animated";
    advance(0.5);
    EXPECT_EQ(flipped.finished, true);

    auto other = std::make_shared<View>(Rect{0, 0, 200, 100});
    Outcome replaced;
    // Without that option the old view leaves the container and the new one is added. The hidden
    // panel is still there, so the count stays 2 and the new view is found at index 1.
    View::transitionFromView(*map, other, 0.5, {.transition = AnimationTransition::FlipFromLeft}, replaced.handler());
    EXPECT_EQ(map->superview(), nullptr);
    ASSERT_EQ(container->subviews().size(), 2u);
    EXPECT_EQ(container->subviews()[1], other);
    advance(0.5);
    EXPECT_EQ(replaced.finished, true);

    Outcome content;
    // Here the view keeps its place and only its content changes. The transition sits on its own
    // layer and covers the new colour, which gets no animation of its own.
    View::transitionWithView(*other, 0.3, {.transition = AnimationTransition::CrossDissolve},
                             [&] { other->setBackgroundColor(pf::Color::whiteColor()); }, content.handler());
    EXPECT_NE(other->layer().animationForKey(LayerTransition::kTransitionKey), nullptr);
    EXPECT_EQ(other->layer().animationForKey("backgroundColor"), nullptr);
    advance(0.3);
    EXPECT_EQ(content.finished, true);
}

TEST_F(ViewAnimationTest, WithoutAnimationNothingIsAnimatedAndTheCompletionRunsOnTheNextTurn) {
    Outcome outcome;
    // The inner call still owes its completion. It is told true, but only on the next turn, so
    // callers see the same order with and without animation.
    View::performWithoutAnimation([&] { View::animateWithDuration(1, [&] { view->setAlpha(0.1); }, outcome.handler()); });
    EXPECT_TRUE(view->layer().animationKeys().empty());
    // The switch is put back when the block returns.
    EXPECT_TRUE(View::areAnimationsEnabled());
    EXPECT_EQ(outcome.calls, 0);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(outcome.finished, true);

    // Nothing changed in an animation: the same.
    Outcome idle;
    View::animateWithDuration(1, [] {}, idle.handler());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(idle.finished, true);
    // Outside blocks a view's layer changes without animation.
    view->setAlpha(0.4);
    EXPECT_TRUE(view->layer().animationKeys().empty());
}

// Places its one subview in its right half.
class HalfView : public View {
public:
    // The child is declared last but is already built here, since member initialisers run before
    // the constructor's body.
    HalfView() : View(Rect{0, 0, 100, 100}) { addSubview(child); }
    void layoutSubviews() override {
        // Uses the bounds, because a subview's frame is measured in its parent's own coordinates,
        // wherever the parent itself stands.
        const Rect b = bounds();
        child->setFrame({b.width / 2, 0, b.width / 2, b.height});
    }
    std::shared_ptr<View> child = std::make_shared<View>();
};

TEST_F(ViewAnimationTest, LayoutInsideAnAnimationAnimatesTheFramesItSets) {
    auto half = std::make_shared<HalfView>();
    // Brings the child to its first place, {50, 0, 50, 100}, outside any block. Its centre (75,
    // 50) is then the start value checked below.
    half->layoutIfNeeded();
    View::animateWithDuration(0.4, 0, {.curve = AnimationCurve::EaseOut}, [&] {
        half->setFrame({0, 0, 300, 100});
        // Layout has to happen inside the block. Left to a later pass, the child's frame would be
        // set outside it and would jump.
        half->layoutIfNeeded();
    });
    EXPECT_EQ(half->child->frame(), (Rect{150, 0, 150, 100}));
    const auto position = std::dynamic_pointer_cast<BasicAnimation>(half->child->layer().animationForKey("position"));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(point(position->fromValue()), (Point{75, 50}));
    EXPECT_DOUBLE_EQ(position->duration(), 0.4);
    EXPECT_EQ(position->timingFunction(), TimingFunction::easeOut());
}

TEST_F(ViewAnimationTest, CompletionsRunAtEachAnimationsOwnEndAlsoForAnimationsStartedByACompletion) {
    const double start = now();
    std::vector<std::pair<std::string, double>> ended;
    const auto note = [&](std::string name) {
        // The name is captured by value because the parameter is gone once the outer function
        // returns. The list and the start time are locals of the test and may be held by
        // reference.
        return [&, name](bool) { ended.emplace_back(name, now() - start); };
    };
    std::vector<std::shared_ptr<View>> views;
    // One view for each animation, so that none replaces another under the same opacity key.
    for (int i = 0; i < 4; ++i) views.push_back(std::make_shared<View>(Rect{0, 0, 10, 10}));
    View::animateWithDuration(0.5, [&] { views[0]->setAlpha(0); }, note("slow"));
    View::animateWithDuration(0.2, [&] { views[1]->setAlpha(0); }, [&](bool finished) {
        note("quick")(finished);
        View::animateWithDuration(0.05, [&] { views[3]->setAlpha(0); }, note("chained"));
    });
    View::animateWithDuration(0.3, [&] { views[2]->setAlpha(0); }, note("middle"));
    // A single step over all ends. The loop still stops the clock at each due time, so every
    // completion reads its own moment, and the chained animation, started at 0.2 s, ends at 0.25
    // s, before the one due at 0.3 s.
    advance(1);
    ASSERT_EQ(ended.size(), 4u);
    const std::vector<std::pair<std::string, double>> expected{{"quick", 0.2}, {"chained", 0.25}, {"middle", 0.3}, {"slow", 0.5}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ended[i].first, expected[i].first);
        EXPECT_NEAR(ended[i].second, expected[i].second, 1e-6) << ended[i].first;
    }
}

TEST_F(ViewAnimationTest, ALayerThatGoesEndsItsAnimationsUnfinished) {
    Outcome outcome;
    View::animateWithDuration(1, [&] { view->setAlpha(0); }, outcome.handler());
    // Drops the fixture's view and with it the layer. The loop then has exactly one thing to run,
    // the completion told false.
    view.reset();
    EXPECT_EQ(RunLoop::main().runUntilIdle(), 1u);
    EXPECT_EQ(outcome.finished, false);
    // Passes the time the animation would have ended, to show that the completion is not called a
    // second time.
    advance(2);
    EXPECT_EQ(outcome.calls, 1);
    // Without a completion nobody hears of the stop, and nothing waits on the loop for it.
    auto faded = std::make_shared<View>(Rect{0, 0, 10, 10});
    View::animateWithDuration(1, [&] { faded->setAlpha(0); });
    faded.reset();
    EXPECT_EQ(RunLoop::main().runUntilIdle(), 0u);
}

}  // namespace
