#pragma once

#include <memory>

#include "platform/graphics/Rect.h"
#include "platform/ui/controller/TraitCollection.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/presentation/AdaptivePresentationControllerDelegate.h"

namespace pf::ui {

class View;

// Manages one presentation on screen: the style it is shown in after adapting to the
// environment, the container view it lives in, the frame of the presented view and the
// dimming behind sheets. A presented controller owns its presentation controller.
class PresentationController {
public:
    using Style = ViewController::ModalPresentationStyle;

    explicit PresentationController(ViewController& presented);
    virtual ~PresentationController();
    PresentationController(const PresentationController&) = delete;
    PresentationController& operator=(const PresentationController&) = delete;

    ViewController& presentedViewController() const { return *presented_; }
    ViewController* presentingViewController() const { return presented_->presentingViewController(); }
    // The style asked for and the one shown (after adaptation).
    Style presentationStyle() const { return presented_->modalPresentationStyle(); }
    Style effectivePresentationStyle() const { return effective_; }
    // Sheets and popovers become full screen in a compact width, unless the delegate answers
    // another style (None: no adaptation).
    virtual Style adaptivePresentationStyleForTraitCollection(const TraitCollection& traits);
    std::shared_ptr<AdaptivePresentationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AdaptivePresentationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // While presented.
    View* containerView() const { return container_.get(); }
    virtual Rect frameOfPresentedViewInContainerView() const;
    // Whether the presenting screen leaves the screen (and hears disappearance calls).
    virtual bool shouldRemovePresentersView() const;
    // The traits handed to the presented controller.
    virtual TraitCollection traitsForPresented(const TraitCollection& windowTraits) const;

    virtual void presentationTransitionWillBegin();
    virtual void presentationTransitionDidEnd(bool completed) { (void)completed; }
    virtual void dismissalTransitionWillBegin() {}
    virtual void dismissalTransitionDidEnd(bool completed) { (void)completed; }

    // The presentation machinery's part.
    void setEffectivePresentationStyle(Style style) { effective_ = style; }
    void setContainerView(std::shared_ptr<View> container) { container_ = std::move(container); }
    const std::shared_ptr<View>& containerPtr() const { return container_; }

protected:
    // Behind sheets and popovers: what dims the screen and catches taps outside.
    virtual std::shared_ptr<View> makeDimmingView();

private:
    ViewController* presented_;
    Style effective_;
    std::weak_ptr<AdaptivePresentationControllerDelegate> delegate_;
    std::shared_ptr<View> container_;
};

}  // namespace pf::ui
