#pragma once

namespace pf::ui {

class TransitionContext;

// Animates one presentation or dismissal: it places the views in the context's container and
// tells the context when it is done (completeTransition).
class AnimatedTransitioning {
public:
    virtual ~AnimatedTransitioning() = default;
    virtual double transitionDuration(const TransitionContext* context) const = 0;
    virtual void animateTransition(TransitionContext& context) = 0;
    virtual void animationEnded(bool transitionCompleted) { (void)transitionCompleted; }
};

}  // namespace pf::ui
