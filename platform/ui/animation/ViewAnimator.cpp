/*
 * Runs view changes inside animation blocks and turns them into layer animations. While a block is
 * open, actionForLayer gives a changing layer an action that holds the old value; run after the
 * change, the action reads the new value and either adds an animation or notes the change in the
 * keyframe recorder. Transitions instead make their changes without per-property animation and add
 * one animation to a whole layer. Animations of a call join its completion group, which is sealed
 * once no more can be added.
 */
#include "platform/ui/animation/ViewAnimator.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/animation/AnimationCompletion.h"
#include "platform/ui/animation/AnimationContext.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/animation/KeyframeRecorder.h"
#include "platform/ui/animation/SpringAnimation.h"
#include "platform/ui/animation/LayerTransition.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/layer/LayerAction.h"
#include "platform/ui/view/View.h"

namespace pf::ui {
namespace {

using Block = AnimationContext::Block;

// The clock AnimationScheduler compares end times with, so begin times and ends share one scale.
double now() { return Environment::current().clock().now().timeIntervalSince1970(); }

TimingFunction timingFor(AnimationCurve curve) {
    switch (curve) {
        case AnimationCurve::EaseInOut: return TimingFunction::easeInEaseOut();
        case AnimationCurve::EaseIn: return TimingFunction::easeIn();
        case AnimationCurve::EaseOut: return TimingFunction::easeOut();
        case AnimationCurve::Linear: return TimingFunction::linear();
    }
    // Reached by a value outside the enumerators, which gets the default curve.
    return TimingFunction::easeInEaseOut();
}

bool animates(double duration) {
    // NaN fails the first comparison and infinity the second, so neither reaches an animation as
    // its duration.
    return duration > 0 && std::isfinite(duration) && AnimationContext::main().animationsEnabled();
}

void applyTiming(Animation& animation, double duration, double beginTime, const AnimationOptions& options) {
    animation.setDuration(duration);
    animation.setBeginTime(beginTime);
    // A spring animation gets this too but does not use it.
    animation.setTimingFunction(timingFor(options.curve));
    animation.setAllowsUserInteraction(options.allowUserInteraction);
    if (options.repeat) animation.setRepeatCount(options.repeatCount);
    animation.setAutoreverses(options.autoreverse);
}

// A change inside an animating block: an animation from the value read before the change.
class BlockAnimationAction : public LayerAction {
public:
    // The block is copied, so the action does not depend on the scope that opened it.
    BlockAnimationAction(const Block& block, AnimatableValue from) : block_(block), from_(std::move(from)) {}

    void runActionForKey(const std::string& key, Layer& layer) override {
        std::optional<AnimatableValue> to = layer.valueForKey(key);
        if (!to) return;
        std::shared_ptr<BasicAnimation> animation;
        // The damping ratio alone decides on a spring; the velocity has no effect without it.
        if (block_.dampingRatio) {
            auto spring = SpringAnimation::animationWithKeyPath(key);
            spring->setDampingRatio(*block_.dampingRatio);
            spring->setInitialVelocity(block_.velocity);
            animation = std::move(spring);
        } else {
            animation = BasicAnimation::animationWithKeyPath(key);
        }
        animation->setFromValue(from_);
        animation->setToValue(std::move(to));
        // The time is read for each change here, whereas a keyframe block reads one start for its
        // animations.
        applyTiming(*animation, block_.duration, now() + block_.delay, block_.options);
        layer.addAnimation(animation, key);
        animation->addCompletion(block_.completion);
    }

private:
    Block block_;
    AnimatableValue from_;
};

// A change inside a keyframe block: noted for the block's keyframe animations.
class KeyframeRecordingAction : public LayerAction {
public:
    KeyframeRecordingAction(KeyframeRecorder& recorder, AnimatableValue from) : recorder_(recorder), from_(std::move(from)) {}

    void runActionForKey(const std::string& key, Layer& layer) override {
        // The recorder holds layers weakly, so a layer that no shared pointer owns cannot be
        // recorded and is passed over.
        const std::shared_ptr<Layer> owned = layer.weak_from_this().lock();
        const std::optional<AnimatableValue> to = layer.valueForKey(key);
        if (owned && to) recorder_.record(owned, key, from_, *to);
    }

private:
    KeyframeRecorder& recorder_;  // the block outlives the change
    AnimatableValue from_;
};

// Runs `changes` in a block that animates nothing.
void withoutBlockAnimation(const std::function<void()>& changes) {
    // For as long as this scope is current, actionForLayer finds a block that is not animated and
    // returns null, even when the call comes from within an animating block.
    const AnimationContext::BlockScope scope(Block{});
    if (changes) changes();
}

void addTransition(Layer& layer, double duration, const AnimationOptions& options,
                   const std::shared_ptr<AnimationCompletion>& completion) {
    auto transition = LayerTransition::animationWithType(options.transition);
    // A transition starts at once, as its callers take no delay.
    applyTiming(*transition, duration, now(), options);
    layer.addAnimation(transition, LayerTransition::kTransitionKey);
    transition->addCompletion(completion);
}

}  // namespace

void ViewAnimator::animate(double duration, double delay, const AnimationOptions& options,
                           const std::optional<Spring>& spring, const std::function<void()>& animations,
                           AnimationCompletionHandler completion) {
    // A block nobody waits for has no group to count its animations: a marker's fade made one
    // for nothing, with a list on its animation to hold it.
    auto group = completion ? std::make_shared<AnimationCompletion>(std::move(completion)) : nullptr;
    {
        // With a duration that cannot animate, the changes below still run and simply take effect
        // at once. A negative or non-finite delay counts as 0.
        Block block{.animated = animates(duration),
                    .duration = duration,
                    .delay = std::isfinite(delay) ? std::max(delay, 0.0) : 0,
                    .options = options,
                    .completion = group};
        if (spring) {
            block.dampingRatio = spring->dampingRatio;
            block.velocity = spring->velocity;
        }
        const AnimationContext::BlockScope scope(std::move(block));
        if (animations) animations();
    }
    // Sealed after the changes have added their animations, so that the group cannot be over while
    // some are still to join.
    if (group) group->seal();
}

void ViewAnimator::animateKeyframes(double duration, double delay, const AnimationOptions& options,
                                    const std::function<void()>& animations, AnimationCompletionHandler completion) {
    // As for a plain block: no handler, no group.
    auto group = completion ? std::make_shared<AnimationCompletion>(std::move(completion)) : nullptr;
    // Lives in this call's frame; the block and the recording actions point to it, so the scope
    // below has to close before the call returns.
    KeyframeRecorder recorder;
    const bool animating = animates(duration);
    // Read once before the changes run, so the properties start together however long the block
    // takes. The delay is already included, which is why the block below carries none.
    const double start = now() + (std::isfinite(delay) ? std::max(delay, 0.0) : 0);
    {
        const AnimationContext::BlockScope scope(Block{.animated = animating,
                                                       .duration = duration,
                                                       .options = options,
                                                       .completion = group,
                                                       .keyframes = &recorder});
        if (animations) animations();
    }
    // Waits for the scope to close, when the steps of each property are complete and can be sorted
    // into one animation.
    if (animating) recorder.addAnimations(start, duration, options, group);
    if (group) group->seal();
}

void ViewAnimator::addKeyframe(double relativeStart, double relativeDuration, const std::function<void()>& animations) {
    const Block* block = AnimationContext::main().currentBlock();
    if (!block || !block->keyframes) {
        Log::write("animation: a keyframe outside a keyframe animation applies at once");
        withoutBlockAnimation(animations);
        return;
    }
    KeyframeRecorder& recorder = *block->keyframes;
    // Changes made from here on are filed under this span: 0.25 and 0.5 in a block of 2 seconds
    // cover 0.5 to 1.5 seconds.
    recorder.setKeyframe(relativeStart, relativeDuration);
    if (animations) animations();
    // Changes made after the keyframe span the whole block again.
    recorder.clearKeyframe();
}

void ViewAnimator::transitionWithView(View& view, double duration, const AnimationOptions& options,
                                      const std::function<void()>& animations, AnimationCompletionHandler completion) {
    auto group = std::make_shared<AnimationCompletion>(std::move(completion));
    // The changes are shown by the transition as a whole, not property by property.
    withoutBlockAnimation(animations);
    // The changes have been made by now whatever the outcome; without a transition the group is
    // sealed with nothing in it.
    if (animates(duration) && options.transition != AnimationTransition::None) {
        addTransition(view.layer(), duration, options, group);
    }
    group->seal();
}

void ViewAnimator::transitionFromView(View& from, const std::shared_ptr<View>& to, double duration,
                                      const AnimationOptions& options, AnimationCompletionHandler completion) {
    auto group = std::make_shared<AnimationCompletion>(std::move(completion));
    if (!to || to.get() == &from) {
        Log::write("animation: a transition needs a view to show other than the one it replaces");
        // Sealed on this early way out as well, so the group is not left open.
        group->seal();
        return;
    }
    // `from` may lose its last owner to the change; its superview stays.
    View* container = from.superview();
    withoutBlockAnimation([&] {
        // Hiding leaves the view tree alone and so works without a superview, though the
        // transition below still needs one to play on.
        if (options.showHideTransitionViews) {
            from.setHidden(true);
            to->setHidden(false);
            return;
        }
        if (!container) {
            Log::write("animation: the view a transition replaces is in no superview");
            return;
        }
        // The new view goes in first because its place is given relative to `from`, which has none
        // once removed. Nothing may use `from` after the removal.
        container->insertSubviewBelow(to, &from);
        from.removeFromSuperview();
    });
    // Played on the superview's layer, which stays in place while the views inside it change.
    if (container && animates(duration) && options.transition != AnimationTransition::None) {
        addTransition(container->layer(), duration, options, group);
    }
    group->seal();
}

void ViewAnimator::performWithoutAnimation(const std::function<void()>& actions) {
    AnimationContext& context = AnimationContext::main();
    // Saved rather than assumed true: a nested call finds false and puts false back, so the outer
    // call's actions stay unanimated.
    const bool enabled = context.animationsEnabled();
    context.setAnimationsEnabled(false);
    // A destructor does the restoring, so it also happens when the actions throw.
    struct Restore {
        AnimationContext& context;
        bool enabled;
        ~Restore() { context.setAnimationsEnabled(enabled); }
    } restore{context, enabled};
    if (actions) actions();
}

std::shared_ptr<LayerAction> ViewAnimator::actionForLayer(const Layer& layer, const std::string& key) {
    if (!RunLoop::isMainThread()) return nullptr;
    const AnimationContext& context = AnimationContext::main();
    const Block* block = context.currentBlock();
    // The switch is read again here because performWithoutAnimation may be called inside a block
    // that was animating when it opened.
    if (!block || !block->animated || !context.animationsEnabled()) return nullptr;
    // For a view on its way from 0 to 100 and now shown at 40, the new animation starts at 40 with
    // the option and at 100 without it.
    std::optional<AnimatableValue> from =
        block->options.beginFromCurrentState ? layer.presentationValueForKey(key) : layer.valueForKey(key);
    // A key without a value has nothing to animate from.
    if (!from) return nullptr;
    // The recorder is passed by reference so that the changes of a block gather in one place,
    // while the plain action below takes its own copy of the block.
    if (block->keyframes) return std::make_shared<KeyframeRecordingAction>(*block->keyframes, std::move(*from));
    return std::make_shared<BlockAnimationAction>(*block, std::move(*from));
}

}  // namespace pf::ui
