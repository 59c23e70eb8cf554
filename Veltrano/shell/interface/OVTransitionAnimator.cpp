/*
 * Slides a panel in from the left over a blurred picture of the covered screen, and out again by a
 * timed animation or under the finger. The presentation installs a tap and two pans; a tap asks
 * for a plain dismissal, while a pan first marks it as interactive and then drives the update,
 * finish and cancel methods. interactive_ and released_ hold the drag's phase, and
 * transitionContext_ is a weak link to the running transition. The background is found again by
 * its tag, so no other view in the container may use that tag.
 */
#include "Veltrano/shell/interface/OVTransitionAnimator.h"

#include <algorithm>
#include <cmath>

#include "VeltranoUIFramework/image/ImageEffects.h"
#include "platform/foundation/Log.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/presentation/TransitionContext.h"
#include "platform/ui/render/Snapshot.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"

namespace app {
namespace {

using pf::ui::TransitionContext;
using pf::ui::View;

double screenScaleOf(const View& view) {
    const pf::ui::Window* window = view.window();
    // A view outside a window has no screen of its own, so the main screen's scale is used.
    return window ? window->screen().scale() : pf::ui::Screen::mainScreen().scale();
}

pf::ui::AnimationOptions linearCurve() {
    pf::ui::AnimationOptions options;
    options.curve = pf::ui::AnimationCurve::Linear;
    return options;
}

// The picture laid on an opaque ground, so the blur does not fade its edges into nothing.
std::optional<pf::Image> opaqueSnapshot(View& covered, const pf::Size& size, double scale) {
    const auto picture = pf::ui::snapshot(covered, scale);
    if (!picture) return std::nullopt;
    View ground(pf::Rect{0, 0, size.width, size.height});
    ground.setBackgroundColor(pf::Color::blackColor());
    // The picture keeps the covered view's own size from the top left corner; where the container
    // is larger, the black ground shows.
    auto shown = std::make_shared<pf::ui::ImageView>(pf::Rect{0, 0, covered.bounds().width, covered.bounds().height});
    shown->setImage(std::make_shared<const pf::Image>(*picture));
    ground.addSubview(shown);
    // The second snapshot flattens picture and ground into one opaque image while both views are
    // still alive.
    return pf::ui::snapshot(ground, scale);
}

}  // namespace

double OVTransitionAnimator::transitionDuration(const TransitionContext* context) const {
    (void)context;
    return kDuration;
}

void OVTransitionAnimator::animateTransition(TransitionContext& context) {
    // One animator serves both directions, so isPresenting_ has to be set before the transition
    // starts.
    if (isPresenting_) {
        animatePresentation(context);
    } else {
        animateDismissal(context);
    }
}

// Returns a background in every case: if the covered screen cannot be pictured, the view stays
// empty but still takes the gestures that close the panel. It starts fully transparent for the
// presentation to fade in.
std::shared_ptr<View> OVTransitionAnimator::blurredBackground(TransitionContext& context) const {
    View& container = context.containerView();
    const pf::Rect area = container.bounds();
    auto background = std::make_shared<pf::ui::ImageView>(area);
    pf::ui::ViewController* covered = context.viewControllerForKey(TransitionContext::Key::From);
    if (covered && covered->isViewLoaded()) {
        const auto picture = opaqueSnapshot(covered->view(), area.size(), screenScaleOf(container));
        const auto blurred =
            picture ? vui::ImageEffects::applyBlurWithRadius(*picture, kBlurRadius, std::nullopt, 1.0, nullptr) : std::nullopt;
        if (blurred) {
            background->setImage(std::make_shared<const pf::Image>(*blurred));
        } else {
            pf::Log::write("OVTransitionAnimator: the covered screen could not be pictured; the panel shows over nothing");
        }
    }
    background->setAlpha(0);
    background->setTag(kBackgroundTag);
    // An image view ignores touches by default, and the tap and the pan on the background need
    // them.
    background->setUserInteractionEnabled(true);
    return background;
}

void OVTransitionAnimator::installGestures(View& background, View& panel) {
    // The handlers hold the animator weakly, so the views do not prolong its life. weak_from_this
    // needs an animator owned by a shared pointer; otherwise lock() gives nothing and the gestures
    // have no effect.
    const std::weak_ptr<OVTransitionAnimator> weak = weak_from_this();
    auto onPan = [weak](pf::ui::GestureRecognizer& recognizer) {
        if (const auto self = weak.lock()) self->userDidPan(recognizer);
    };
    background.addGestureRecognizer(std::make_shared<pf::ui::TapGestureRecognizer>(
        [weak](pf::ui::GestureRecognizer& recognizer) {
            if (const auto self = weak.lock()) self->userDidTapBackground(recognizer);
        }));
    // The background is new at each presentation and needs no clean-up, unlike the panel below.
    // Each view gets its own recogniser, since a recogniser belongs to one view.
    background.addGestureRecognizer(std::make_shared<pf::ui::PanGestureRecognizer>(onPan));
    // A panel shown again keeps one pan of ours: two would report every movement twice.
    if (const auto earlier = panelPan_.lock()) panel.removeGestureRecognizer(earlier.get());
    auto pan = std::make_shared<pf::ui::PanGestureRecognizer>(onPan);
    // Remembered before the move below leaves pan empty; the link is weak, so it finds nothing
    // once the recogniser is gone.
    panelPan_ = pan;
    panel.addGestureRecognizer(std::move(pan));
}

void OVTransitionAnimator::animatePresentation(TransitionContext& context) {
    View& container = context.containerView();
    const pf::Rect area = container.bounds();
    pf::ui::ViewController* shown = context.viewControllerForKey(TransitionContext::Key::To);
    const std::shared_ptr<View> panel = shown ? shown->viewPtr() : nullptr;
    if (!panel) {
        // With no panel to show, the transition is still ended, as not completed, so that it does
        // not stay open.
        context.completeTransition(false);
        return;
    }
    const std::shared_ptr<View> background = blurredBackground(context);
    // The background goes in before the panel, so the panel lies on top and gets its own touches.
    container.addSubview(background);
    installGestures(*background, *panel);
    container.addSubview(panel);
    // The panel starts with its right edge on the container's left edge: a panel 300 points wide
    // moves from x -300 to 0.
    panel->setFrame({-kPanelWidth, area.y, kPanelWidth, area.height});
    // The completion block shares ownership of the context, which keeps it alive until the
    // animation reports its end.
    auto held = context.shared_from_this();
    // Full damping and no starting speed bring the panel to x 0 without overshooting.
    View::animateWithDuration(
        kDuration, 0, 1.0, 0, linearCurve(),
        [background, panel] {
            background->setAlpha(1);
            pf::Rect f = panel->frame();
            f.x = 0;
            panel->setFrame(f);
        },
        [held](bool) { held->completeTransition(true); });
}

void OVTransitionAnimator::animateDismissal(TransitionContext& context) {
    View& container = context.containerView();
    // Either view may be missing; the animation then moves what is there and the transition still
    // completes.
    View* background = container.viewWithTag(kBackgroundTag);
    View* panel = context.viewForKey(TransitionContext::Key::From);
    const double centerY = container.bounds().midY();
    const double width = container.bounds().width;
    auto held = context.shared_from_this();
    View::animateKeyframesWithDuration(
        kDuration, 0, {},
        [=] {
            // Both changes run in the first half of kDuration; the transition completes only after
            // the whole of it. In a container 400 points wide the centre of a 300-point panel goes
            // to -400, so its right edge ends at -250, well out of sight.
            View::addKeyframeWithRelativeStartTime(0, 0.5, [=] {
                if (background) background->setAlpha(0);
                if (panel) panel->setCenter({-width, centerY});
            });
        },
        [held](bool) { held->completeTransition(true); });
}

// ---- Interactive dismissal ----

View* OVTransitionAnimator::panelView() const {
    // Once the context is gone this gives null, and the callers skip the panel.
    const auto context = transitionContext_.lock();
    return context ? context->viewForKey(TransitionContext::Key::From) : nullptr;
}

View* OVTransitionAnimator::backgroundView() const {
    const auto context = transitionContext_.lock();
    return context ? context->containerView().viewWithTag(kBackgroundTag) : nullptr;
}

void OVTransitionAnimator::startInteractiveTransition(TransitionContext& context) {
    PercentDrivenInteractiveTransition::startInteractiveTransition(context);
    transitionContext_ = context.weak_from_this();
    pf::ui::ViewController* covered = context.viewControllerForKey(TransitionContext::Key::To);
    // The covered screen gets the container's full area before the panel begins to uncover it.
    if (covered && covered->isViewLoaded()) covered->view().setFrame(context.containerView().bounds());
}

// The fraction tells how far the panel is still open: 1 leaves it in place under a full
// background, 0 puts it one container width to the left with the background clear. In a container
// 400 points wide at x 0, a fraction of 0.75 gives x -100 and an alpha of 0.75.
void OVTransitionAnimator::updateInteractiveTransition(double percentComplete) {
    // std::clamp lets a NaN through, and it would end up in the panel's frame and the background's
    // alpha.
    if (!std::isfinite(percentComplete)) {
        pf::Log::write("OVTransitionAnimator: a fraction that is no number is ignored");
        return;
    }
    const double p = std::clamp(percentComplete, 0.0, 1.0);
    PercentDrivenInteractiveTransition::updateInteractiveTransition(p);
    const auto context = transitionContext_.lock();
    if (!context) return;
    const pf::Rect area = context->containerView().bounds();
    if (View* panel = panelView()) panel->setFrame({area.x - (1 - p) * area.width, area.y, kPanelWidth, area.height});
    if (View* background = backgroundView()) background->setAlpha(p);
}

void OVTransitionAnimator::finishInteractiveTransition() {
    PercentDrivenInteractiveTransition::finishInteractiveTransition();
    const auto context = transitionContext_.lock();
    if (!context) return;
    const pf::Rect area = context->containerView().bounds();
    View* panel = panelView();
    View* background = backgroundView();
    // The block owns the context, so the transition can still be completed when the panel has
    // left.
    View::animateWithDuration(
        kFinishDuration,
        [=] {
            if (panel) panel->setFrame({area.x - area.width, area.y, area.width, area.height});
            if (background) background->setAlpha(0);
        },
        [context](bool) { context->completeTransition(true); });
}

// Puts the panel back at the container's edge and completes with false, which tells the transition
// that the dismissal did not happen.
void OVTransitionAnimator::cancelInteractiveTransition() {
    PercentDrivenInteractiveTransition::cancelInteractiveTransition();
    const auto context = transitionContext_.lock();
    if (!context) return;
    const pf::Rect area = context->containerView().bounds();
    View* panel = panelView();
    View* background = backgroundView();
    View::animateWithDuration(
        kDuration,
        [=] {
            if (panel) panel->setFrame({area.x, area.y, kPanelWidth, area.height});
            // The panel stays open: the background comes back as the presentation left it.
            if (background) background->setAlpha(1);
        },
        [context](bool) { context->completeTransition(false); });
}

// ---- Gestures ----

void OVTransitionAnimator::userDidPan(pf::ui::GestureRecognizer& recognizer) {
    // Position and speed are measured in the source screen's view, not in the panel: the panel
    // moves with the finger, so in its own coordinates the finger would hardly seem to move.
    const auto source = sourceVC();
    const View* inView = source && source->isViewLoaded() ? &source->view() : nullptr;
    const pf::Point location = recognizer.locationInView(inView);
    double velocityX = 0;
    // A recogniser of another kind leaves the speed at 0, and the position alone decides at
    // release.
    if (const auto* pan = dynamic_cast<const pf::ui::PanGestureRecognizer*>(&recognizer)) {
        velocityX = pan->velocityInView(inView).x;
    }
    panned(recognizer.state(), location, velocityX);
}

// Takes a drag through three phases: idle until a touch begins on the outer part, following while
// it changes, and settled once it ends or is taken away.
void OVTransitionAnimator::panned(State state, const pf::Point& location, double velocityX) {
    if (!std::isfinite(location.x) || !std::isfinite(velocityX)) {
        pf::Log::write("OVTransitionAnimator: a pan position or speed that is no number is ignored");
        return;
    }
    // Once the finger has let go, the dismissal settles by itself: a second finger (the other
    // pan) must not move the panel or decide again while it does.
    if (interactive_ && released_) return;
    const auto panel = presentedVC();
    if (!interactive_) {
        if (!panel || !panel->isViewLoaded()) return;
        // Only a touch at or right of the panel's centre may start a drag: from x 150 on for a
        // panel 300 points wide at x 0.
        if (location.x < panel->view().center().x) return;
        if (state == State::Began) beginDismissal(location);
        return;
    }
    // The fraction is relative to where the drag began: from 200 to 150 gives 0.75, and further
    // right than 200 gives more than 1, which is capped below. A start at 0 or less counts as 0
    // instead of dividing by it.
    const double fraction = startLocation_.x > 0 ? location.x / startLocation_.x : 0;
    switch (state) {
    case State::Changed:
        updateInteractiveTransition(std::min(fraction, 1.0));
        break;
    case State::Ended:
        // Set before settling begins, so that events arriving during the animation stop at the
        // check above.
        released_ = true;
        // A leftward speed at release closes the panel however short the drag. Otherwise the
        // position decides: from a start at 200, letting go at 90 gives 0.45 and closes, while 120
        // gives 0.6 and reopens.
        if (velocityX < 0 || fraction < 0.5) {
            finishInteractiveTransition();
        } else {
            cancelInteractiveTransition();
        }
        break;
    case State::Cancelled:
    case State::Failed:
        // The system took the finger away: the panel stays.
        released_ = true;
        cancelInteractiveTransition();
        break;
    default:
        break;
    }
}

void OVTransitionAnimator::beginDismissal(const pf::Point& location) {
    const auto panel = presentedVC();
    if (!panel) return;
    // The state is set before the dismissal is asked for: its completion clears interactive_, and
    // setting the flag afterwards could undo that and block later drags.
    interactive_ = true;
    released_ = false;
    startLocation_ = location;
    const std::weak_ptr<OVTransitionAnimator> weak = weak_from_this();
    panel->dismissViewController(true, [weak] {
        if (const auto self = weak.lock()) self->interactive_ = false;
    });
    // A refused dismissal never completes: the animator must stay usable.
    if (!panel->isBeingDismissed()) interactive_ = false;
}

void OVTransitionAnimator::userDidTapBackground(pf::ui::GestureRecognizer& recognizer) { tapped(recognizer.state()); }

void OVTransitionAnimator::tapped(State state) {
    // Only a finished tap counts. interactive_ stays untouched, so this dismissal is not marked as
    // led by a finger.
    if (state != State::Ended) return;
    if (const auto panel = presentedVC()) panel->dismissViewController(true);
}

}  // namespace app
