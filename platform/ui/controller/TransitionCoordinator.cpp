/*
 * Collects steps from controllers during a size change and runs them around the window's new
 * layout. The coordinator lives on the stack of transitionWindowToSize, so a step must not keep
 * the reference it is given.
 */
#include "platform/ui/controller/TransitionCoordinator.h"

#include "platform/ui/controller/ViewController.h"
#include "platform/ui/view/Window.h"

namespace pf::ui {

bool TransitionCoordinator::animateAlongsideTransition(Step animation, Step completion) {
    if (animation) animations_.push_back(std::move(animation));
    if (completion) completions_.push_back(std::move(completion));
    return true;
}

void TransitionCoordinator::runAnimations() const {
    // Looping over a copy keeps the iteration valid if a step adds another; the added one is not
    // part of this pass.
    for (const Step& step : std::vector(animations_)) step(*this);
}

void TransitionCoordinator::runCompletions() const {
    for (const Step& step : std::vector(completions_)) step(*this);
}

void TransitionCoordinator::transitionWindowToSize(Window& window, const Size& size, double duration) {
    TransitionCoordinator coordinator(duration);
    for (ViewController* controller = window.rootViewController(); controller;
         controller = controller->presentedViewController()) {
        controller->viewWillTransitionToSize(size, coordinator);
    }
    const Rect frame = window.frame();
    window.setFrame({frame.x, frame.y, size.width, size.height});
    window.layoutIfNeeded();
    coordinator.runAnimations();
    // The steps may have changed the layout again, so it is settled before the completions look at
    // it.
    window.layoutIfNeeded();
    coordinator.runCompletions();
}

}  // namespace pf::ui
