/*
 * Works out a popover's frame and arrow and dresses the presented content. The source is found in
 * window coordinates, converted to the container's, and tried against each permitted side; the
 * frame and arrow_ come out of the same calculation, so arrow_ is current only after the frame has
 * been asked for. Styles other than Popover fall back to the base class for the frame and the
 * start of the transition, and ignore outside taps.
 */
#include "platform/ui/presentation/PopoverPresentationController.h"

#include <algorithm>

#include "platform/ui/bars/BarItemHost.h"
#include "platform/ui/presentation/DimmingView.h"
#include "platform/ui/presentation/PopoverBackgroundView.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

namespace pf::ui {
namespace {

constexpr double kMargin = 10;
constexpr double kArrow = 13;
const Size kDefaultSize{320, 480};

std::optional<Rect> findItem(const View& view, const BarButtonItem& item) {
    if (const auto* host = dynamic_cast<const BarItemHost*>(&view); host && !view.isHidden()) {
        if (const std::optional<Rect> frame = host->frameForItem(item)) return view.convertRectToView(*frame, nullptr);
    }
    for (const std::shared_ptr<View>& subview : view.subviews()) {
        // The search is depth first, and the first host that knows the item wins.
        if (std::optional<Rect> found = findItem(*subview, item)) return found;
    }
    return std::nullopt;
}

}  // namespace

void PopoverPresentationController::setPassthroughViews(std::vector<std::weak_ptr<View>> views) {
    passthrough_ = std::move(views);
    // A dimming view that already exists holds its own list, so it needs the new one too.
    if (const auto dimming = std::dynamic_pointer_cast<DimmingView>(dimming_.lock())) {
        dimming->setPassthroughViews(passthrough_);
    }
}

void PopoverPresentationController::setDelegate(const std::shared_ptr<PopoverPresentationControllerDelegate>& delegate) {
    // Kept in both places: this class asks the popover questions through its own pointer, while
    // the adaptation questions go through the base class's delegate.
    popoverDelegate_ = delegate;
    PresentationController::setDelegate(delegate);
}

std::optional<Rect> PopoverPresentationController::sourceRectInWindow() const {
    // A live bar button item takes precedence over the source view. If the item is not found in
    // the window there is no source at all; the source view is not tried instead.
    if (const auto item = barButtonItem()) {
        const ViewController* presenting = presentingViewController();
        const View* root = presenting ? presenting->viewIfLoaded() : nullptr;
        const Window* window = root ? root->window() : nullptr;
        if (window) return findItem(*window, *item);
        return std::nullopt;
    }
    const auto view = sourceView();
    if (!view || !view->window()) return std::nullopt;
    return view->convertRectToView(sourceRect_, nullptr);
}

Rect PopoverPresentationController::frameOfPresentedViewInContainerView() const {
    const View* container = containerView();
    if (!container) return {};
    if (effectivePresentationStyle() != Style::Popover) return PresentationController::frameOfPresentedViewInContainerView();
    Size size = presentedViewController().preferredContentSize();
    // One missing dimension replaces both: 300 × 0 becomes 320 × 480, not 300 × 480.
    if (size.width <= 0 || size.height <= 0) size = kDefaultSize;
    const Rect area = container->bounds().insetBy(kMargin, kMargin);
    // Besides fitting the window, this keeps the size within the area, which the clamps in
    // placeBubble need for their upper bound not to fall below the lower one.
    size = {std::min(size.width, area.width), std::min(size.height, area.height)};
    const std::optional<Rect> source = sourceRectInWindow();
    if (!source) {
        arrow_ = Unknown;
        return {area.midX() - size.width / 2, area.midY() - size.height / 2, size.width, size.height};
    }
    return placeBubble(container->convertRectFromView(*source, nullptr), area, size);
}

// The arrow names the side it points to, so Up puts the bubble below the source. With the area
// {10, 10, 380, 580}, a size of 200 × 150 and a source at {20, 50, 40, 30}, Up has 590 - 80 = 510
// of room and needs 163, so it is taken; x is 40 - 100 = -60, clamped to 10, and y is 80 + 13 =
// 93.
Rect PopoverPresentationController::placeBubble(const Rect& source, const Rect& area, const Size& size) const {
    const auto clampX = [&](double x) { return std::clamp(x, area.minX(), area.maxX() - size.width); };
    const auto clampY = [&](double y) { return std::clamp(y, area.minY(), area.maxY() - size.height); };
    // Each side in the platform's order of preference, with the room it leaves.
    struct Side {
        ArrowDirection arrow;
        double room;
        double needed;
        Rect frame;
    };
    const Side sides[] = {
        {Up, area.maxY() - source.maxY(), size.height + kArrow,
         {clampX(source.midX() - size.width / 2), source.maxY() + kArrow, size.width, size.height}},
        {Down, source.minY() - area.minY(), size.height + kArrow,
         {clampX(source.midX() - size.width / 2), source.minY() - kArrow - size.height, size.width, size.height}},
        {Left, area.maxX() - source.maxX(), size.width + kArrow,
         {source.maxX() + kArrow, clampY(source.midY() - size.height / 2), size.width, size.height}},
        {Right, source.minX() - area.minX(), size.width + kArrow,
         {source.minX() - kArrow - size.width, clampY(source.midY() - size.height / 2), size.width, size.height}},
    };
    const Side* roomiest = nullptr;
    for (const Side& side : sides) {
        if (!(permitted_ & side.arrow)) continue;
        if (side.room >= side.needed) {
            arrow_ = side.arrow;
            return side.frame;
        }
        // The strict comparison lets the earlier side win when two have equal room.
        if (!roomiest || side.room > roomiest->room) roomiest = &side;
    }
    // Reached when no direction is permitted: the bubble goes directly below the source, without
    // an arrow.
    if (!roomiest) {
        arrow_ = Unknown;
        return {clampX(source.midX() - size.width / 2), clampY(source.maxY()), size.width, size.height};
    }
    // No side has room enough: the roomiest one, squeezed into the window.
    arrow_ = roomiest->arrow;
    const Rect& f = roomiest->frame;
    // The clamp may push the bubble over its source. A height of 480 above a source at y 300 gives
    // 300 - 13 - 480 = -193, which becomes 10 in an area starting there.
    return {clampX(f.x), clampY(f.y), f.width, f.height};
}

void PopoverPresentationController::presentationTransitionWillBegin() {
    if (effectivePresentationStyle() != Style::Popover) {
        PresentationController::presentationTransitionWillBegin();
        return;
    }
    // The delegate goes first so that a source or arrow directions it sets now still count in the
    // placement below.
    if (const auto delegate = popoverDelegate()) delegate->prepareForPopoverPresentation(*this);
    PresentationController::presentationTransitionWillBegin();
    // The bubble: rounded, with the popover's colour behind the content and an arrow to the source.
    View& content = presentedViewController().view();
    content.layer().setCornerRadius(PopoverBackgroundView::kCornerRadius);
    content.setClipsToBounds(true);
    if (backgroundColor_) content.setBackgroundColor(backgroundColor_);
    // The popover's colour wins over the content's own, and white fills in when neither is set, so
    // there is a colour to dereference for the bubble.
    if (!content.backgroundColor()) content.setBackgroundColor(Color::whiteColor());
    View* container = containerView();
    if (!container) return;
    auto bubble = std::make_shared<PopoverBackgroundView>();
    // Must come before arrow_ is read below, because computing the frame is what sets it.
    const Rect frame = frameOfPresentedViewInContainerView();
    // Without a source arrow_ is Unknown, and the bubble does not use the rectangle passed in its
    // place.
    const Rect source = sourceRectInWindow().value_or(frame);
    bubble->place(frame, container->convertRectFromView(source, nullptr), arrow_, *content.backgroundColor());
    // Added now, before the platform's animator adds the content view, so the bubble ends up
    // behind it.
    container->addSubview(std::move(bubble));
}

std::shared_ptr<View> PopoverPresentationController::makeDimmingView() {
    auto dimming = std::make_shared<DimmingView>();
    dimming->setPassthroughViews(passthrough_);
    // The handler holds a bare `this`, so this controller has to outlive the taps the dimming view
    // delivers.
    dimming->setTapHandler([this] { handleTapOutside(); });
    dimming_ = dimming;
    return dimming;
}

void PopoverPresentationController::handleTapOutside() {
    if (effectivePresentationStyle() != Style::Popover) return;
    ViewController& presented = presentedViewController();
    // A tap during the opening or closing transition is dropped without asking the delegate.
    if (presented.isBeingPresented() || presented.isBeingDismissed()) return;
    if (const auto delegate = popoverDelegate()) {
        // Only an answer of false keeps the popover open; without a delegate it closes.
        if (delegate->popoverPresentationControllerShouldDismissPopover(*this) == false) return;
    }
    std::weak_ptr<ViewController> weak = presented.weak_from_this();
    presented.dismissViewController(true, [this, weak] {
        // The presented controller holds its presentation controller, so once it has expired
        // `this` must not be touched.
        if (weak.expired()) return;
        if (const auto delegate = popoverDelegate()) {
            delegate->popoverPresentationControllerDidDismissPopover(*this);
            delegate->presentationControllerDidDismiss(*this);
        }
    });
}

}  // namespace pf::ui
