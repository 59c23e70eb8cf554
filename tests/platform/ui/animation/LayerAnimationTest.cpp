/*
 * Checks how layers animate their own changes, how transactions steer that, and how curves and
 * values are computed. Setting a property on a layer inside a tree records an animation under the
 * property's name, with the duration of the innermost transaction. The tests then move the main
 * run loop's time by hand and look at what is still attached, what was told to completions and
 * what the scheduler still holds. The last two tests need no layer and check timing curves and
 * blending as plain functions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/animation/AnimationContext.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/animation/TimingFunction.h"
#include "platform/ui/animation/Transaction.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/view/View.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::AffineTransform;
using pf::Point;
using pf::Rect;
using pf::RunLoop;
using pf::ui::AnimatableValue;
using pf::ui::BasicAnimation;
using pf::ui::Layer;
using pf::ui::TimingFunction;
using pf::ui::Transaction;
using pf::ui::View;

// Throws when the value is missing or is not a double, so a wrong kind fails the test instead of
// being read as a number.
double number(const std::optional<AnimatableValue>& value) { return std::get<double>(value.value()); }

class LayerAnimationTest : public ::testing::Test {
protected:
    // The layer has to sit under a root, because a layer outside a tree does not animate its
    // changes.
    LayerAnimationTest() { root->addSublayer(layer); }
    static void advance(double seconds) { RunLoop::main().advance(seconds); }
    // Gives null both when nothing runs under the key and when the animation there is of another
    // class, so a null check alone does not tell the two apart.
    std::shared_ptr<BasicAnimation> running(const std::string& key) const {
        return std::dynamic_pointer_cast<BasicAnimation>(layer->animationForKey(key));
    }

    // Declared before the layers so that it is set up before them and torn down after them.
    testsupport::TestEnvironment env;
    std::shared_ptr<Layer> root = std::make_shared<Layer>();
    std::shared_ptr<Layer> layer = std::make_shared<Layer>();
};

TEST_F(LayerAnimationTest, ALayerNoViewOwnsAnimatesItsChangesForTheTransactionsDuration) {
    layer->setOpacity(0.5);
    auto implicit = running("opacity");
    ASSERT_NE(implicit, nullptr);
    EXPECT_DOUBLE_EQ(implicit->duration(), Transaction::kDefaultDuration);
    EXPECT_DOUBLE_EQ(number(implicit->fromValue()), 1);
    EXPECT_DOUBLE_EQ(number(implicit->toValue()), 0.5);

    // An explicit transaction replaces the default duration only for changes made before its
    // commit. The animation keeps the 0.18 s afterwards and is gone once exactly that time has
    // passed.
    Transaction::begin();
    Transaction::setAnimationDuration(0.18);
    layer->setAffineTransform(AffineTransform::rotation(3.14159));
    Transaction::commit();
    ASSERT_NE(running("transform"), nullptr);
    EXPECT_DOUBLE_EQ(running("transform")->duration(), 0.18);
    advance(0.18);
    EXPECT_EQ(running("transform"), nullptr);

    // Turned off: the change lands without any action, the layer's own ones too.
    Transaction::begin();
    // The switch belongs to this transaction alone, which is why it reads false again after the
    // commit.
    Transaction::setDisableActions(true);
    layer->setHidden(true);
    layer->setAffineTransform({});
    layer->setPosition({5, 5});
    Transaction::commit();
    EXPECT_EQ(running("transform"), nullptr);
    EXPECT_EQ(running("position"), nullptr);
    EXPECT_FALSE(Transaction::disableActions());

    // Keys a layer turns off itself, and layers outside a tree, stay still.
    layer->setActions({{"bounds", nullptr}});
    layer->setBounds({0, 0, 40, 40});
    EXPECT_EQ(running("bounds"), nullptr);
    auto loose = std::make_shared<Layer>();
    loose->setOpacity(0.3);
    EXPECT_TRUE(loose->animationKeys().empty());
}

TEST_F(LayerAnimationTest, NestedTransactionsTakeTheInnermostValueAndACommitWithoutBeginIsIgnored) {
    Transaction::begin();
    Transaction::setAnimationDuration(2);
    // Set on the outer transaction only. The inner one sets a duration but no curve, so it reads 1
    // for its own duration and still sees this curve from outside.
    Transaction::setAnimationTimingFunction(TimingFunction::easeIn());
    Transaction::begin();
    Transaction::setAnimationDuration(1);
    EXPECT_DOUBLE_EQ(Transaction::animationDuration(), 1);
    EXPECT_EQ(Transaction::animationTimingFunction(), TimingFunction::easeIn());
    Transaction::commit();
    EXPECT_DOUBLE_EQ(Transaction::animationDuration(), 2);
    Transaction::commit();
    EXPECT_DOUBLE_EQ(Transaction::animationDuration(), Transaction::kDefaultDuration);
    Transaction::commit();  // logged, nothing open

    // A value set with no transaction open lasts for this turn of the main loop.
    Transaction::setAnimationDuration(0);
    layer->setOpacity(0.1);
    EXPECT_EQ(running("opacity"), nullptr);
    RunLoop::main().runUntilIdle();
    EXPECT_DOUBLE_EQ(Transaction::animationDuration(), Transaction::kDefaultDuration);
}

TEST_F(LayerAnimationTest, ATransactionsCompletionWaitsForItsAnimationsOrForNothing) {
    int calls = 0;
    Transaction::begin();
    Transaction::setAnimationDuration(0.5);
    // One block serves both animations below and is called once, after the later of them: 0.49 s
    // is too early, 0.49 + 0.01 = 0.5 s is the end.
    Transaction::setCompletionBlock([&] { ++calls; });
    layer->setOpacity(0);
    layer->setPosition({20, 20});
    Transaction::commit();
    advance(0.49);
    EXPECT_EQ(calls, 0);
    advance(0.01);
    EXPECT_EQ(calls, 1);

    // With no animation to wait for, the block still does not run inside the commit. It comes with
    // the next turn of the loop, so a caller can finish its own work first.
    Transaction::begin();
    Transaction::setCompletionBlock([&] { ++calls; });
    Transaction::commit();
    EXPECT_EQ(calls, 1);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 2);

    // A removed animation counts as over.
    Transaction::begin();
    Transaction::setAnimationDuration(5);
    Transaction::setCompletionBlock([&] { ++calls; });
    layer->setOpacity(1);
    Transaction::commit();
    // The animation had 5 s to go, yet the completion comes without time being moved on. A
    // completion that waited for the planned end would leave the count at 2.
    layer->removeAnimationForKey("opacity");
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(calls, 3);
}

TEST_F(LayerAnimationTest, ExplicitAnimationsFillInTheModelValueAndAreToldHowTheyEnded) {
    // Keeps the opacity change on the next line from adding an animation of its own, so that only
    // the explicit one is found on the layer.
    layer->setActions({{"opacity", nullptr}});
    layer->setOpacity(0.4);
    auto pulse = BasicAnimation::animationWithKeyPath("opacity");
    pulse->setFromValue(0.0);
    // Zero on an animation stands for the default duration, so it ends after that time. This
    // differs from a zero set on a transaction, which means no animation at all.
    pulse->setDuration(0);  // the platform's default
    std::vector<bool> told;
    pulse->setDidStop([&](bool finished) { told.push_back(finished); });
    layer->addAnimation(pulse, "pulse");
    // No end value was set, so adding the animation took 0.4, the layer's present opacity.
    EXPECT_DOUBLE_EQ(number(pulse->toValue()), 0.4);
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"pulse"});
    // Once only.
    root->addAnimation(pulse, "again");
    EXPECT_TRUE(root->animationKeys().empty());
    advance(Transaction::kDefaultDuration);
    EXPECT_EQ(told, std::vector<bool>{true});

    auto forever = BasicAnimation::animationWithKeyPath("position");
    forever->setToValue(Point{9, 9});
    // Never ends by itself: after 100 s it is still running. Only its removal stops it, and then
    // it is told false, for not finished.
    forever->setRepeatCount(std::numeric_limits<double>::infinity());
    forever->setDidStop([&](bool finished) { told.push_back(finished); });
    layer->addAnimation(forever, "");
    advance(100);
    EXPECT_TRUE(forever->isRunning());
    layer->removeAllAnimations();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(LayerAnimationTest, AnAnimationStoppedBeforeItsEndLeavesTheScheduleAtOnce) {
    // What the schedule holds keeps the memory of the animation and of its layer until the end.
    const auto& schedule = pf::ui::AnimationContext::main().scheduler();
    // The scheduler belongs to the main animation context and not to this test, so counts are
    // compared with what was waiting before.
    const std::size_t before = schedule.waitingCount();
    layer->setOpacity(0.5);
    layer->setPosition({3, 3});
    EXPECT_EQ(schedule.waitingCount(), before + 2);
    layer->removeAnimationForKey("opacity");
    EXPECT_EQ(schedule.waitingCount(), before + 1);
    auto gone = std::make_shared<Layer>();
    root->addSublayer(gone);
    gone->setOpacity(0.2);
    EXPECT_EQ(schedule.waitingCount(), before + 2);
    // Taking the layer out of the tree drops the root's reference and the reset drops the test's
    // own. With both gone the layer dies and its entry leaves the schedule, from two above the
    // start back to one.
    gone->removeFromSuperlayer();
    gone.reset();
    EXPECT_EQ(schedule.waitingCount(), before + 1);
    // The one left still ends on time.
    advance(Transaction::kDefaultDuration);
    EXPECT_EQ(running("position"), nullptr);
    EXPECT_EQ(schedule.waitingCount(), before);
}

TEST(TimingFunctionTest, NamedCurvesRunFromZeroToOneAtTheirOwnPace) {
    struct Case {
        TimingFunction function;
        double atQuarter;
        double atHalf;
    };
    // Values of the cubic curves at x = 0.25 and 0.5.
    const std::vector<Case> cases{{TimingFunction::linear(), 0.25, 0.5},
                                  {TimingFunction::easeIn(), 0.0935, 0.3154},
                                  {TimingFunction::easeOut(), 0.3781, 0.6846},
                                  {TimingFunction::easeInEaseOut(), 0.1292, 0.5}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(c.function.valueAt(0), 0);
        EXPECT_DOUBLE_EQ(c.function.valueAt(1), 1);
        EXPECT_NEAR(c.function.valueAt(0.25), c.atQuarter, 1e-3);
        EXPECT_NEAR(c.function.valueAt(0.5), c.atHalf, 1e-3);
        // Input outside 0 to 1 is held at the nearer end, so a clock that has run past the end
        // gives the final value and nothing beyond it.
        EXPECT_DOUBLE_EQ(c.function.valueAt(-3), 0);
        EXPECT_DOUBLE_EQ(c.function.valueAt(7), 1);
    }
}

TEST(AnimatableValueTest, ValuesBlendByComponentAndAMissingColourFadesAsClear) {
    using pf::Color;
    // Each component moves on its own: x from 0 to 10 gives 5, y from 0 to 20 gives 10, width from
    // 10 to 30 gives 20, height from 10 to 40 gives 25.
    EXPECT_EQ(std::get<Rect>(pf::ui::interpolate(Rect{0, 0, 10, 10}, Rect{10, 20, 30, 40}, 0.5)), (Rect{5, 10, 20, 25}));
    const auto none = std::optional<Color>{};
    const auto red = std::optional<Color>{Color{1, 0, 0, 1}};
    // The missing colour counts as red with alpha 0, not as black. Red therefore stays at 1 and
    // only alpha is halved, so no dark tint shows on the way.
    EXPECT_EQ(std::get<std::optional<Color>>(pf::ui::interpolate(none, red, 0.5)), (Color{1, 0, 0, 0.5}));
    // At the very end the result is the missing colour itself, not a clear red, so the final value
    // equals what was asked for.
    EXPECT_EQ(std::get<std::optional<Color>>(pf::ui::interpolate(red, none, 1)), std::nullopt);
    // Different kinds do not blend.
    EXPECT_DOUBLE_EQ(std::get<double>(pf::ui::interpolate(1.0, Point{1, 1}, 0.5)), 1.0);
}

}  // namespace
