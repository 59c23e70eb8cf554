/*
 * Declares the hooks through which one object can replace a screen's animators, interaction
 * controllers and presentation controller. Each hook has a body returning null, so an implementer
 * overrides just the ones it needs. The interaction hooks take an animator by reference, so one
 * must exist before either can be asked.
 */
#pragma once

#include <memory>

namespace pf::ui {

// Forward declarations are enough for references and null shared pointers; an override that
// creates one of these objects needs its full header.
class AnimatedTransitioning;
class InteractiveTransitioning;
class PresentationController;
class ViewController;

// Supplies a presented controller's own transitions. Every answer is optional: null means the
// platform's own.
class TransitioningDelegate {
public:
    virtual ~TransitioningDelegate() = default;
    virtual std::shared_ptr<AnimatedTransitioning> animationControllerForPresented(ViewController& presented,
                                                                                   ViewController& presenting,
                                                                                   ViewController& source) {
        (void)presented, (void)presenting, (void)source;
        return nullptr;
    }
    virtual std::shared_ptr<AnimatedTransitioning> animationControllerForDismissed(ViewController& dismissed) {
        (void)dismissed;
        return nullptr;
    }
    virtual std::shared_ptr<InteractiveTransitioning> interactionControllerForPresentation(
        AnimatedTransitioning& animator) {
        (void)animator;
        return nullptr;
    }
    virtual std::shared_ptr<InteractiveTransitioning> interactionControllerForDismissal(AnimatedTransitioning& animator) {
        (void)animator;
        return nullptr;
    }
    // The presenting controller is a pointer here, unlike in the animation hook, so an override
    // has to allow for null.
    virtual std::shared_ptr<PresentationController> presentationControllerForPresented(ViewController& presented,
                                                                                       ViewController* presenting,
                                                                                       ViewController& source) {
        (void)presented, (void)presenting, (void)source;
        return nullptr;
    }
};

}  // namespace pf::ui
