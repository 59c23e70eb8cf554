/*
 * Answers an animator's questions about one presentation or dismissal and passes on its report of
 * the end. The presented controller is `to` when presenting and `from` when dismissing, and views
 * and frames are chosen from that. Finish and cancel just set a flag for the animator to read; the
 * completion waits for completeTransition, and an empty completion is what marks the context as
 * completed.
 */
#include "platform/ui/presentation/TransitionContext.h"

#include "platform/foundation/Log.h"
#include "platform/ui/view/View.h"

namespace pf::ui {

TransitionContext::TransitionContext(std::shared_ptr<View> container, std::shared_ptr<ViewController> from,
                                     std::shared_ptr<ViewController> to, bool presenting, bool animated,
                                     Completion completion)
    : container_(std::move(container)),
      from_(std::move(from)),
      to_(std::move(to)),
      presenting_(presenting),
      animated_(animated),
      completion_(std::move(completion)) {}

ViewController* TransitionContext::viewControllerForKey(Key key) const {
    return key == Key::From ? from_.get() : to_.get();
}

View* TransitionContext::viewForKey(Key key) const {
    ViewController* controller = viewControllerForKey(key);
    if (!controller) return nullptr;
    if (controller != &presented() && !movesPresenting_) return nullptr;
    return &controller->view();
}

Rect TransitionContext::initialFrameForViewController(const ViewController& controller) const {
    // Of the two rectangles given to setFrames, a dismissal uses the first as its start and a
    // presentation the second as its end. The opposite end is an empty rectangle in both cases.
    if (&controller == &presented()) return presenting_ ? Rect{} : presentedInitial_;
    return container_->bounds();
}

Rect TransitionContext::finalFrameForViewController(const ViewController& controller) const {
    if (&controller == &presented()) return presenting_ ? presentedFinal_ : Rect{};
    return container_->bounds();
}

void TransitionContext::setFrames(const Rect& presentedInitial, const Rect& presentedFinal) {
    presentedInitial_ = presentedInitial;
    presentedFinal_ = presentedFinal;
}

void TransitionContext::updateInteractiveTransition(double percentComplete) { percent_ = percentComplete; }

void TransitionContext::finishInteractiveTransition() { cancelled_ = false; }

void TransitionContext::cancelInteractiveTransition() { cancelled_ = true; }

void TransitionContext::completeTransition(bool didComplete) {
    if (!completion_) {
        Log::write("transition: completeTransition was reported twice; the second report is dropped");
        return;
    }
    // Both go when this report is done: the completion holds what the transition moves, and the
    // last reference to this context may be its own.
    const std::shared_ptr<TransitionContext> keep = std::move(self_);
    // Taken out of the member before the call, so a report made from inside the completion is
    // dropped as a second one.
    const Completion completion = std::move(completion_);
    // A moved-from std::function is not guaranteed to be empty, and isCompleted() relies on it
    // being so.
    completion_ = nullptr;
    completion(didComplete);
}

}  // namespace pf::ui
