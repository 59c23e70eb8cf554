#pragma once

#include <optional>

#include "platform/ui/presentation/AdaptivePresentationControllerDelegate.h"

namespace pf::ui {

class PopoverPresentationController;

// The adaptive answers and the popover's own: a last look before it shows, and whether a tap
// outside may close it (nullopt: yes).
class PopoverPresentationControllerDelegate : public AdaptivePresentationControllerDelegate {
public:
    virtual void prepareForPopoverPresentation(PopoverPresentationController& controller) { (void)controller; }
    virtual std::optional<bool> popoverPresentationControllerShouldDismissPopover(
        PopoverPresentationController& controller) {
        (void)controller;
        return std::nullopt;
    }
    virtual void popoverPresentationControllerDidDismissPopover(PopoverPresentationController& controller) {
        (void)controller;
    }
};

}  // namespace pf::ui
