/*
 * Carries a modal presentation or dismissal from its refusal checks to the moment it is settled.
 * Both directions build a TransitionContext around a `finished` callback, open the appearance
 * transitions, and then hand control to an interactor if there is one, else to an animator.
 * Nothing is settled when present or dismiss starts the transition: the links, the flags and the
 * matching end-appearance calls wait for `finished`, which gets true for a completed transition
 * and false for a cancelled one. Until then the being-presented and being-dismissed flags make
 * overlapping requests fail their checks.
 */
#include "platform/ui/presentation/ModalTransition.h"

#include "platform/foundation/Log.h"
#include "platform/ui/appearance/Appearance.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/presentation/AnimatedTransitioning.h"
#include "platform/ui/presentation/InteractiveTransitioning.h"
#include "platform/ui/presentation/PopoverPresentationController.h"
#include "platform/ui/presentation/PresentationController.h"
#include "platform/ui/presentation/TransitionAnimation.h"
#include "platform/ui/presentation/TransitionContext.h"
#include "platform/ui/presentation/TransitioningDelegate.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

namespace pf::ui {
namespace {

using Style = ViewController::ModalPresentationStyle;
using Key = TransitionContext::Key;

constexpr double kDuration = 0.3;

// Holds a presentation's views above the window's content; where nothing of the presentation
// lies it lets touches through to the screens below.
class TransitionContainerView : public View {
public:
    TransitionContainerView() : View(Rect{}) {}
    View* hitTest(const Point& point, const Event* event) override {
        View* hit = View::hitTest(point, event);
        // A hit on the container itself means that no subview took the point, so it is given up;
        // hits on subviews stand.
        return hit == this ? nullptr : hit;
    }
};

// The platform's transitions: a cover slides up from the bottom edge (and back down), a cross
// dissolve fades, the others only appear.
class PlatformAnimator : public AnimatedTransitioning {
public:
    explicit PlatformAnimator(bool presenting) : presenting_(presenting) {}

    double transitionDuration(const TransitionContext* context) const override {
        // A null context counts as animated and gets the full duration.
        return context && !context->isAnimated() ? 0 : kDuration;
    }

    void animateTransition(TransitionContext& context) override {
        // The same controller moves in both directions: it is the one arriving when presenting and
        // the one leaving when dismissing.
        ViewController* presented = context.viewControllerForKey(presenting_ ? Key::To : Key::From);
        View& view = presented->view();
        const auto style = presented->modalTransitionStyle();
        const Rect container = context.containerView().bounds();
        const bool slides = style == ViewController::ModalTransitionStyle::CoverVertical;
        const bool fades = style == ViewController::ModalTransitionStyle::CrossDissolve;
        std::function<void()> changes;
        if (presenting_) {
            const Rect final = context.finalFrameForViewController(*presented);
            view.setAlpha(fades ? 0 : 1);
            // A cover starts one container height below its final place: with a final y of 100 in
            // a container 800 high it starts at y 900, out of sight. The start state has to be set
            // before `changes` runs, because that only sets the end state.
            view.setFrame(slides ? final.offsetBy(0, container.height) : final);
            context.containerView().addSubview(presented->viewPtr());
            changes = [&view, final] {
                view.setFrame(final);
                view.setAlpha(1);
            };
        } else {
            const Rect start = view.frame();
            changes = [&view, start, slides, fades, container] {
                // Moves the top edge exactly to the container's bottom: from y 100 in a container
                // 800 high the offset is 700, which gives y 800.
                if (slides) view.setFrame(start.offsetBy(0, container.height - start.y));
                if (fades) view.setAlpha(0);
            };
        }
        // The completion owns the context until the animation ends. Whether the transition was
        // cancelled is read only then, so a cancel that arrives while it runs still counts; the
        // animation's own flag is ignored.
        std::shared_ptr<TransitionContext> keep = context.shared_from_this();
        TransitionAnimation::run(context.isAnimated(), transitionDuration(&context), changes,
                                 [keep](bool) { keep->completeTransition(!keep->transitionWasCancelled()); });
    }

private:
    bool presenting_;
};

// The presentation controller that matches the style asked for: a popover one for popovers.
PresentationController& presentationControllerFor(ViewController& controller, ViewController& host,
                                                  ViewController& source) {
    const bool wantsPopover = controller.modalPresentationStyle() == Style::Popover;
    const auto delegate = controller.transitioningDelegate();
    // The delegate is asked only while the controller has no presentation controller, so one that
    // is already set wins. If the delegate answers null, the controller's own
    // presentationController() decides below.
    if (controller.modalPresentationStyle() == Style::Custom && delegate && !controller.hasPresentationController()) {
        if (auto custom = delegate->presentationControllerForPresented(controller, &host, source)) {
            controller.setPresentationController(std::move(custom));
        }
    }
    if (controller.hasPresentationController()) {
        const bool isPopover = dynamic_cast<PopoverPresentationController*>(&controller.presentationController());
        // A presentation controller left from an earlier style is dropped when its kind no longer
        // fits, for example a popover one after the style became full screen. Custom is exempt,
        // since either kind may be meant there.
        if (isPopover != wantsPopover && controller.modalPresentationStyle() != Style::Custom) {
            controller.setPresentationController(nullptr);
        }
    }
    return controller.presentationController();
}

void refuse(const std::string& what) { Log::write(what); }

// What `controller` presents leaves at once, top first, before `controller` itself goes.
void dismissPresentedAtOnce(ViewController& controller) {
    ViewController* top = controller.presentedPtr().get();
    if (!top) return;
    // Recursing first makes the topmost go first: if A presents B and B presents C, a call for A
    // dismisses C from B and then B from A.
    dismissPresentedAtOnce(*top);
    ModalTransition::dismiss(controller, false, {});
}

}  // namespace

std::shared_ptr<AnimatedTransitioning> ModalTransition::defaultAnimator(bool presenting) {
    return std::make_shared<PlatformAnimator>(presenting);
}

void ModalTransition::present(ViewController& source, std::shared_ptr<ViewController> controller, bool animated,
                              std::function<void()> completion) {
    if (!controller) return;
    // The root container hosts the presentation, not the source itself, so controllers that share
    // a root also share its single presentation slot.
    ViewController& host = source.rootContainer();
    const std::string attempt = "Warning: Attempt to present " + controller->description() + " on " + host.description();
    // The checks come before any state is changed, so a refusal leaves both controllers as they
    // were. It is only logged; the completion is not called.
    if (host.presentedPtr()) {
        refuse(attempt + " which is already presenting " + host.presentedPtr()->description());
        return;
    }
    if (host.isBeingPresented() || host.isBeingDismissed()) {
        refuse(attempt + " while a presentation is in progress!");
        return;
    }
    if (controller.get() == &host || controller->presentingViewController() || controller->parentViewController()) {
        refuse(attempt + " which is already presented or contained");
        return;
    }
    // view() is asked for only when the view is already loaded; an unloaded view cannot be in a
    // window anyway.
    Window* window = host.isViewLoaded() ? host.view().window() : nullptr;
    if (!window) {
        refuse(attempt + " whose view is not in the window hierarchy!");
        return;
    }

    PresentationController& pc = presentationControllerFor(*controller, host, source);
    // Adaptation goes by the window's size, not by the size of the host's view.
    const TraitCollection windowTraits = TraitCollection::forSpace(window->bounds().size(), window->screen().scale());
    const Style effective = pc.adaptivePresentationStyleForTraitCollection(windowTraits);
    pc.setEffectivePresentationStyle(effective);
    std::shared_ptr<ViewController> shown = controller;
    if (effective != controller->modalPresentationStyle()) {
        if (const auto delegate = pc.delegate()) {
            if (auto replacement = delegate->viewControllerForAdaptivePresentationStyle(pc, effective)) {
                shown = std::move(replacement);
            }
        }
    }

    std::shared_ptr<ViewController> hostPtr = host.shared_from_this();
    // The links and the flag are set before the presentation controller and delegate calls below,
    // so a nested request to present on the same host is refused by the checks above.
    host.setPresented(shown);
    shown->setPresenting(&host);
    shown->setBeingPresented(true);
    auto container = std::make_shared<TransitionContainerView>();
    container->setFrame(window->bounds());
    container->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    window->addSubview(container);
    // The container must be sized and handed over before the presented frame is asked for: a
    // popover answers an empty rectangle without one.
    pc.setContainerView(container);
    shown->updateTraitCollection(pc.traitsForPresented(windowTraits));
    pc.presentationTransitionWillBegin();

    const bool removes = pc.shouldRemovePresentersView();
    const auto delegate = controller->transitioningDelegate();
    std::shared_ptr<AnimatedTransitioning> animator =
        animated && delegate ? delegate->animationControllerForPresented(*shown, host, source) : nullptr;
    // Only an animator from the delegate can be driven interactively; when the platform's animator
    // steps in, there is no interactor.
    std::shared_ptr<InteractiveTransitioning> interactor =
        animator && delegate ? delegate->interactionControllerForPresentation(*animator) : nullptr;
    if (!animator) animator = defaultAnimator(true);

    PresentationController* pcp = &pc;
    // The captured shared pointers keep both controllers, the container and the animator alive
    // until the transition reports back, however long a gesture takes.
    auto finished = [hostPtr, shown, pcp, container, animator, removes,
                     completion = std::move(completion)](bool done) {
        shown->setBeingPresented(false);
        if (done) {
            // Closes the appearance transitions opened just before the animation started; the host
            // has one only if its view is being removed.
            if (removes) hostPtr->endAppearanceTransition();
            shown->endAppearanceTransition();
            pcp->presentationTransitionDidEnd(true);
            animator->animationEnded(true);
            if (completion) completion();
            return;
        }
        // On a cancel the presented controller is halfway through appearing, so an opposite,
        // unanimated transition is opened and closed to leave it disappeared. The host is turned
        // back the same way.
        shown->beginAppearanceTransition(false, false);
        shown->endAppearanceTransition();
        if (removes) {
            hostPtr->beginAppearanceTransition(true, false);
            hostPtr->endAppearanceTransition();
        }
        container->removeFromSuperview();
        pcp->setContainerView(nullptr);
        // Clearing the links frees the host to present again. `shown` is still held by this
        // callback, so it can be used after the host lets go of it.
        hostPtr->setPresented(nullptr);
        shown->setPresenting(nullptr);
        pcp->presentationTransitionDidEnd(false);
        animator->animationEnded(false);
    };
    auto context = std::make_shared<TransitionContext>(container, hostPtr, shown, true, animated, std::move(finished));
    // A presentation has no initial frame to give; the final one is where the platform's animator
    // sends the view.
    context->setFrames({}, pc.frameOfPresentedViewInContainerView());
    context->setMovesPresentingView(removes);
    // The local pointer ends with this function, and an interactor may hold the context only
    // weakly, as the percent-driven one does, so the context has to keep itself alive.
    context->retainUntilCompleted();
    if (removes) host.beginAppearanceTransition(false, animated);
    shown->beginAppearanceTransition(true, animated);
    Appearance::shared().applyToTree(shown->view());
    // With an interactor the animator is not started here; moving the views and completing the
    // context are then up to the interactor.
    if (interactor) {
        context->setInteractive(true);
        interactor->startInteractiveTransition(*context);
    } else {
        animator->animateTransition(*context);
    }
}

void ModalTransition::dismiss(ViewController& source, bool animated, std::function<void()> completion) {
    ViewController& root = source.rootContainer();
    ViewController* host = nullptr;
    std::shared_ptr<ViewController> victim;
    // What the root presents goes first; only a root that presents nothing is dismissed itself. If
    // A presents B, a call on either removes B, but if B also presents C, a call on B removes C
    // and leaves B.
    if (root.presentedPtr()) {
        host = &root;
        victim = root.presentedPtr();
    } else if (root.presentingViewController()) {
        host = root.presentingViewController();
        victim = root.shared_from_this();
    } else {
        // With nothing to dismiss the request counts as done, so the completion runs at once.
        if (completion) completion();
        return;
    }
    if (victim->isBeingPresented() || victim->isBeingDismissed()) {
        refuse("Warning: Attempt to dismiss from view controller " + host->description() +
               " while a presentation or dismiss is in progress!");
        return;
    }
    // Comes after the check above, so a refused dismissal leaves the controllers stacked on the
    // victim in place.
    dismissPresentedAtOnce(*victim);

    PresentationController& pc = victim->presentationController();
    std::shared_ptr<View> container = pc.containerPtr();
    // Without a container from the presentation, an empty one outside the window stands in, so
    // that the context and `finished` have a view to work with.
    if (!container) container = std::make_shared<TransitionContainerView>();
    const bool removes = pc.shouldRemovePresentersView();
    const auto delegate = victim->transitioningDelegate();
    std::shared_ptr<AnimatedTransitioning> animator =
        animated && delegate ? delegate->animationControllerForDismissed(*victim) : nullptr;
    std::shared_ptr<InteractiveTransitioning> interactor =
        animator && delegate ? delegate->interactionControllerForDismissal(*animator) : nullptr;
    if (!animator) animator = defaultAnimator(false);

    std::shared_ptr<ViewController> hostPtr = host->shared_from_this();
    // Set before the calls below, so that a nested dismissal of the same controller is refused.
    victim->setBeingDismissed(true);
    pc.dismissalTransitionWillBegin();
    PresentationController* pcp = &pc;
    auto finished = [hostPtr, victim, pcp, container, animator, removes,
                     completion = std::move(completion)](bool done) {
        victim->setBeingDismissed(false);
        if (done) {
            // The view is removed on its own account because it need not be inside the container,
            // as when the empty one stands in. An unloaded view is not loaded just for this.
            if (victim->isViewLoaded()) victim->view().removeFromSuperview();
            container->removeFromSuperview();
            pcp->setContainerView(nullptr);
            // The links go before the completion runs, so the completion can present again on the
            // same host. The captured `victim` keeps the controller alive for the calls that
            // follow.
            hostPtr->setPresented(nullptr);
            victim->setPresenting(nullptr);
            victim->endAppearanceTransition();
            if (removes) hostPtr->endAppearanceTransition();
            pcp->dismissalTransitionDidEnd(true);
        } else {
            // A cancelled dismissal turns the appearance calls back but leaves the links and the
            // container alone, so the victim stays presented.
            victim->beginAppearanceTransition(true, false);
            victim->endAppearanceTransition();
            if (removes) {
                hostPtr->beginAppearanceTransition(false, false);
                hostPtr->endAppearanceTransition();
            }
            pcp->dismissalTransitionDidEnd(false);
        }
        animator->animationEnded(done);
        if (completion) completion();
    };
    // The roles are swapped compared with presenting: the victim is the one leaving and the host
    // the one arriving, which is how the platform's animator finds the view to move.
    auto context = std::make_shared<TransitionContext>(container, victim, hostPtr, false, animated, std::move(finished));
    context->setFrames(victim->view().frame(), {});
    context->setMovesPresentingView(removes);
    context->retainUntilCompleted();
    // As in present, the controller that leaves is told before the one that arrives.
    victim->beginAppearanceTransition(false, animated);
    if (removes) host->beginAppearanceTransition(true, animated);
    if (interactor) {
        context->setInteractive(true);
        interactor->startInteractiveTransition(*context);
    } else {
        animator->animateTransition(*context);
    }
}

}  // namespace pf::ui
