#pragma once

#include <memory>

#include "platform/ui/presentation/InteractiveTransitioning.h"

namespace pf::ui {

// An interactive transition moved by a fraction: updates, then a finish or a cancel, each passed
// on to the context. Placing the views and completing the transition stay with the subclass (or
// the animator it works with), which calls these first, as the platform's subclasses do.
class PercentDrivenInteractiveTransition : public InteractiveTransitioning {
public:
    void startInteractiveTransition(TransitionContext& context) override;
    virtual void updateInteractiveTransition(double percentComplete);
    virtual void finishInteractiveTransition();
    virtual void cancelInteractiveTransition();

    double percentComplete() const { return percent_; }
    double duration() const { return duration_; }
    void setDuration(double duration) { duration_ = duration; }
    // The context of the running transition; null between transitions.
    TransitionContext* context() const { return context_.lock().get(); }

private:
    std::weak_ptr<TransitionContext> context_;
    double percent_ = 0;
    double duration_ = 0;
};

}  // namespace pf::ui
