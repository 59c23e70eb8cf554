#pragma once

namespace pf::ui {

class TransitionContext;

// Drives a transition from the user's gestures instead of an animation.
class InteractiveTransitioning {
public:
    virtual ~InteractiveTransitioning() = default;
    virtual void startInteractiveTransition(TransitionContext& context) = 0;
};

}  // namespace pf::ui
