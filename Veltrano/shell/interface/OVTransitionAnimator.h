#pragma once

#include <memory>

#include "platform/graphics/Point.h"
#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/presentation/AnimatedTransitioning.h"
#include "platform/ui/presentation/PercentDrivenInteractiveTransition.h"

namespace pf::ui {
class TransitionContext;
class View;
class ViewController;
}  // namespace pf::ui

namespace app {

// Presents a screen as a 320-point panel that slides in from the left over a blurred picture of
// the screen it covers, and takes it away again by an animation or following a pan to the left.
// The owner (the presented screen's transitioning delegate) sets isPresenting and the screens
// before each transition and hands the animator out as the interaction controller while
// `interactive` is set. Made with std::make_shared: the gestures it installs hold it weakly.
class OVTransitionAnimator : public pf::ui::PercentDrivenInteractiveTransition,
                             public pf::ui::AnimatedTransitioning,
                             public std::enable_shared_from_this<OVTransitionAnimator> {
public:
    static constexpr double kDuration = 0.5;
    static constexpr double kFinishDuration = 0.25;
    static constexpr double kPanelWidth = 320;
    static constexpr int kBackgroundTag = 111;
    static constexpr double kBlurRadius = 5;

    using State = pf::ui::GestureRecognizer::State;

    double transitionDuration(const pf::ui::TransitionContext* context) const override;
    void animateTransition(pf::ui::TransitionContext& context) override;

    void startInteractiveTransition(pf::ui::TransitionContext& context) override;
    void updateInteractiveTransition(double percentComplete) override;
    void finishInteractiveTransition() override;
    void cancelInteractiveTransition() override;

    // The gestures' actions: positions and speeds are read in the source screen's view.
    void userDidPan(pf::ui::GestureRecognizer& recognizer);
    void userDidTapBackground(pf::ui::GestureRecognizer& recognizer);
    // What a pan reports: its state, the finger's position and horizontal speed there.
    void panned(State state, const pf::Point& location, double velocityX);
    void tapped(State state);

    bool isPresenting() const { return isPresenting_; }
    void setIsPresenting(bool presenting) { isPresenting_ = presenting; }
    bool interactive() const { return interactive_; }
    void setInteractive(bool interactive) { interactive_ = interactive; }
    std::shared_ptr<pf::ui::ViewController> presentedVC() const { return presentedVC_.lock(); }
    void setPresentedVC(const std::shared_ptr<pf::ui::ViewController>& vc) { presentedVC_ = vc; }
    std::shared_ptr<pf::ui::ViewController> presentingVC() const { return presentingVC_.lock(); }
    void setPresentingVC(const std::shared_ptr<pf::ui::ViewController>& vc) { presentingVC_ = vc; }
    std::shared_ptr<pf::ui::ViewController> sourceVC() const { return sourceVC_.lock(); }
    void setSourceVC(const std::shared_ptr<pf::ui::ViewController>& vc) { sourceVC_ = vc; }
    std::shared_ptr<pf::ui::TransitionContext> transitionContext() const { return transitionContext_.lock(); }
    void setTransitionContext(const std::shared_ptr<pf::ui::TransitionContext>& context) { transitionContext_ = context; }
    pf::Point startLocation() const { return startLocation_; }

private:
    void animatePresentation(pf::ui::TransitionContext& context);
    void animateDismissal(pf::ui::TransitionContext& context);
    std::shared_ptr<pf::ui::View> blurredBackground(pf::ui::TransitionContext& context) const;
    void installGestures(pf::ui::View& background, pf::ui::View& panel);
    void beginDismissal(const pf::Point& location);
    // The panel and the background of the running interactive dismissal.
    pf::ui::View* panelView() const;
    pf::ui::View* backgroundView() const;

    pf::Point startLocation_;
    bool isPresenting_ = false;
    bool interactive_ = false;
    // The pan that drives the dismissal has ended; what follows until it completes is ignored.
    bool released_ = false;
    std::weak_ptr<pf::ui::GestureRecognizer> panelPan_;
    std::weak_ptr<pf::ui::ViewController> presentedVC_;
    std::weak_ptr<pf::ui::ViewController> presentingVC_;
    std::weak_ptr<pf::ui::ViewController> sourceVC_;
    std::weak_ptr<pf::ui::TransitionContext> transitionContext_;
};

}  // namespace app
