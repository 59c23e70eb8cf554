#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/Rect.h"
#include "platform/ui/controller/ViewController.h"

namespace pf::ui {

class View;

// What an animator of a presentation or dismissal works with: the container view the
// transition happens in, the controllers it goes from and to with their views and frames, and
// the report of its end. An interactive transition is moved by updates and ends in a finish or
// a cancel; the animator then reports completed or not.
class TransitionContext : public std::enable_shared_from_this<TransitionContext> {
public:
    enum class Key { From, To };
    using Completion = std::function<void(bool didComplete)>;

    TransitionContext(std::shared_ptr<View> container, std::shared_ptr<ViewController> from,
                      std::shared_ptr<ViewController> to, bool presenting, bool animated, Completion completion);

    View& containerView() const { return *container_; }
    ViewController* viewControllerForKey(Key key) const;
    // The view of the controller for `key`; null when the transition does not move it (the
    // presenting view of a presentation that keeps it on screen).
    View* viewForKey(Key key) const;
    Rect initialFrameForViewController(const ViewController& controller) const;
    Rect finalFrameForViewController(const ViewController& controller) const;
    void setFrames(const Rect& presentedInitial, const Rect& presentedFinal);
    void setMovesPresentingView(bool moves) { movesPresenting_ = moves; }

    bool isPresenting() const { return presenting_; }
    bool isAnimated() const { return animated_; }
    bool isInteractive() const { return interactive_; }
    void setInteractive(bool interactive) { interactive_ = interactive; }
    bool transitionWasCancelled() const { return cancelled_; }
    double percentComplete() const { return percent_; }

    void updateInteractiveTransition(double percentComplete);
    void finishInteractiveTransition();
    void cancelInteractiveTransition();
    // Reported once; later reports are logged and dropped.
    void completeTransition(bool didComplete);
    // The transition keeps its context until the animator reports, as animators hold it weakly.
    void retainUntilCompleted() { self_ = shared_from_this(); }
    bool isCompleted() const { return !completion_; }

private:
    ViewController& presented() const { return presenting_ ? *to_ : *from_; }

    std::shared_ptr<View> container_;
    std::shared_ptr<ViewController> from_;
    std::shared_ptr<ViewController> to_;
    bool presenting_;
    bool animated_;
    bool interactive_ = false;
    bool cancelled_ = false;
    bool movesPresenting_ = false;
    double percent_ = 0;
    Rect presentedInitial_;
    Rect presentedFinal_;
    Completion completion_;
    std::shared_ptr<TransitionContext> self_;
};

}  // namespace pf::ui
