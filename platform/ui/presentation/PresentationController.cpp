/*
 * Works out how a presented screen appears: its style in a given environment, where its view sits,
 * which traits it receives and what dims the screen behind it. Adaptation only computes a style
 * and stores nothing; the other answers read the effective style, which
 * setEffectivePresentationStyle sets. The container has to be set before the frame is asked for or
 * the transition begins: without one the frame is empty and no dimming is added.
 */
#include "platform/ui/presentation/PresentationController.h"

#include <algorithm>

#include "platform/ui/presentation/DimmingView.h"
#include "platform/ui/view/View.h"

namespace pf::ui {
namespace {

bool adaptsWhenCompact(ViewController::ModalPresentationStyle style) {
    using S = ViewController::ModalPresentationStyle;
    return style == S::FormSheet || style == S::PageSheet || style == S::Popover;
}

}  // namespace

// The effective style is copied once here. If the controller's own style changes later,
// presentationStyle() follows but effective_ does not.
PresentationController::PresentationController(ViewController& presented)
    : presented_(&presented), effective_(presented.modalPresentationStyle()) {}

PresentationController::~PresentationController() = default;

PresentationController::Style PresentationController::adaptivePresentationStyleForTraitCollection(
    const TraitCollection& traits) {
    const Style asked = presentationStyle();
    if (!adaptsWhenCompact(asked) || traits.horizontalSizeClass != TraitCollection::SizeClass::Compact) return asked;
    if (const auto answering = delegate()) {
        if (const std::optional<Style> answer = answering->adaptivePresentationStyle(*this, traits)) {
            // None keeps a page sheet a page sheet even in compact width, while no answer at all
            // falls through to full screen.
            return *answer == Style::None ? asked : *answer;
        }
    }
    return Style::FullScreen;
}

Rect PresentationController::frameOfPresentedViewInContainerView() const {
    if (!container_) return {};
    const Rect bounds = container_->bounds();
    switch (effective_) {
        case Style::FormSheet: {
            // In a 1024 by 768 container the sheet is 540 by 620 at (242, 74); in one 320 wide it
            // shrinks to 320 at x 0.
            const double width = std::min(540.0, bounds.width);
            const double height = std::min(620.0, bounds.height);
            return {(bounds.width - width) / 2, (bounds.height - height) / 2, width, height};
        }
        case Style::PageSheet: {
            const double width = std::min(704.0, bounds.width);
            return {(bounds.width - width) / 2, 20, width, bounds.height - 20};
        }
        default: return bounds;
    }
}

bool PresentationController::shouldRemovePresentersView() const {
    return effective_ == Style::FullScreen || effective_ == Style::CurrentContext;
}

TraitCollection PresentationController::traitsForPresented(const TraitCollection& windowTraits) const {
    TraitCollection traits = windowTraits;
    if (effective_ == Style::FormSheet || effective_ == Style::Popover) {
        traits.horizontalSizeClass = TraitCollection::SizeClass::Compact;
    }
    return traits;
}

void PresentationController::presentationTransitionWillBegin() {
    if (!container_) return;
    if (effective_ != Style::FormSheet && effective_ != Style::PageSheet && effective_ != Style::Popover) return;
    std::shared_ptr<View> dimming = makeDimmingView();
    dimming->setFrame(container_->bounds());
    dimming->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // Index 0 puts the dimming beneath whatever the container already holds, so it cannot cover
    // the presented view.
    container_->insertSubview(std::move(dimming), 0);
}

std::shared_ptr<View> PresentationController::makeDimmingView() {
    auto dimming = std::make_shared<DimmingView>();
    dimming->setBackgroundColor(Color{0, 0, 0, 0.4});
    return dimming;
}

}  // namespace pf::ui
