/*
 * Remembers the running context and the latest fraction, and forwards each update, finish or
 * cancel to that context for as long as it exists.
 */
#include "platform/ui/presentation/PercentDrivenInteractiveTransition.h"

#include "platform/ui/presentation/TransitionContext.h"

namespace pf::ui {

void PercentDrivenInteractiveTransition::startInteractiveTransition(TransitionContext& context) {
    // A weak reference, so a gesture that reports after the transition has ended finds no context
    // and is ignored.
    context_ = context.weak_from_this();
    percent_ = 0;
}

void PercentDrivenInteractiveTransition::updateInteractiveTransition(double percentComplete) {
    // The fraction is stored unclamped, and even when the context is gone.
    percent_ = percentComplete;
    if (const auto context = context_.lock()) context->updateInteractiveTransition(percentComplete);
}

void PercentDrivenInteractiveTransition::finishInteractiveTransition() {
    if (const auto context = context_.lock()) context->finishInteractiveTransition();
}

void PercentDrivenInteractiveTransition::cancelInteractiveTransition() {
    if (const auto context = context_.lock()) context->cancelInteractiveTransition();
}

}  // namespace pf::ui
