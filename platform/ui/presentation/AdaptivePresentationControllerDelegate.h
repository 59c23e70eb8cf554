#pragma once

#include <memory>
#include <optional>

#include "platform/ui/controller/TraitCollection.h"
#include "platform/ui/controller/ViewController.h"

namespace pf::ui {

class PresentationController;

// Decides how a presentation adapts to a compact environment. Optional answers: nullopt (or
// null) leaves the platform's choice; the style None keeps the presentation as it was asked for.
class AdaptivePresentationControllerDelegate {
public:
    using Style = ViewController::ModalPresentationStyle;

    virtual ~AdaptivePresentationControllerDelegate() = default;
    virtual std::optional<Style> adaptivePresentationStyle(PresentationController& controller,
                                                           const TraitCollection& traits) {
        (void)controller, (void)traits;
        return std::nullopt;
    }
    // The controller to show instead when the presentation adapts to `style`.
    virtual std::shared_ptr<ViewController> viewControllerForAdaptivePresentationStyle(PresentationController& controller,
                                                                                       Style style) {
        (void)controller, (void)style;
        return nullptr;
    }
    // The user dismissed the presentation (a tap outside a popover).
    virtual void presentationControllerDidDismiss(PresentationController& controller) { (void)controller; }
};

}  // namespace pf::ui
