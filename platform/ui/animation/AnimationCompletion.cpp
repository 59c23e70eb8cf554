/*
 * Counts down a group's stops and hands over the joint outcome once, directly from the last stop
 * or through the main loop. Both routes set the fired flag before the handler can run, so a second
 * call does nothing.
 */
#include "platform/ui/animation/AnimationCompletion.h"

#include <memory>

#include "platform/foundation/RunLoop.h"

namespace pf::ui {

void AnimationCompletion::animationDidStop(bool finished) {
    if (pending_ > 0) --pending_;
    allFinished_ = allFinished_ && finished;
    // Until the group is sealed, zero pending may just mean that the next animation has not joined
    // yet.
    if (sealed_ && pending_ == 0) fire();
}

void AnimationCompletion::seal() {
    if (sealed_) return;
    sealed_ = true;
    if (pending_ == 0) finishLater(allFinished_);
}

void AnimationCompletion::finishLater(bool finished) {
    sealed_ = true;
    if (fired_) return;
    fired_ = true;
    auto handler = std::move(handler_);
    if (!handler) return;
    RunLoop::main().post([handler = std::move(handler), finished] { handler(finished); });
}

void AnimationCompletion::fire() {
    if (fired_) return;
    fired_ = true;
    const auto handler = std::move(handler_);
    if (handler) handler(allFinished_);
}

}  // namespace pf::ui
