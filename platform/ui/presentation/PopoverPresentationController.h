#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/ui/presentation/PopoverPresentationControllerDelegate.h"
#include "platform/ui/presentation/PresentationController.h"

namespace pf::ui {

class BarButtonItem;

// A presentation in a bubble that points at its source (a rectangle of a view, or a bar button
// item) from the side the permitted arrow directions allow and the space offers. The bubble
// takes the presented controller's preferred content size (320 × 480 when it has none), inside
// the window. A tap outside closes it unless the delegate says no; taps on pass-through views
// reach them instead. In a compact width it adapts to full screen unless the delegate answers
// None.
class PopoverPresentationController : public PresentationController {
public:
    enum ArrowDirection : unsigned { Up = 1, Down = 2, Left = 4, Right = 8, Any = 15, Unknown = 0 };

    explicit PopoverPresentationController(ViewController& presented) : PresentationController(presented) {}

    std::shared_ptr<View> sourceView() const { return sourceView_.lock(); }
    void setSourceView(std::weak_ptr<View> view) { sourceView_ = std::move(view); }
    Rect sourceRect() const { return sourceRect_; }
    void setSourceRect(const Rect& rect) { sourceRect_ = rect; }
    std::shared_ptr<BarButtonItem> barButtonItem() const { return barButtonItem_.lock(); }
    void setBarButtonItem(std::weak_ptr<BarButtonItem> item) { barButtonItem_ = std::move(item); }
    unsigned permittedArrowDirections() const { return permitted_; }
    void setPermittedArrowDirections(unsigned directions) { permitted_ = directions; }
    // The side the arrow points to, once shown.
    ArrowDirection arrowDirection() const { return arrow_; }
    const std::vector<std::weak_ptr<View>>& passthroughViews() const { return passthrough_; }
    void setPassthroughViews(std::vector<std::weak_ptr<View>> views);
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(const std::optional<Color>& color) { backgroundColor_ = color; }

    std::shared_ptr<PopoverPresentationControllerDelegate> popoverDelegate() const { return popoverDelegate_.lock(); }
    void setDelegate(const std::shared_ptr<PopoverPresentationControllerDelegate>& delegate);

    // The source rectangle in window coordinates; nullopt without a source on screen.
    std::optional<Rect> sourceRectInWindow() const;
    Rect frameOfPresentedViewInContainerView() const override;
    void presentationTransitionWillBegin() override;
    // A tap outside the bubble (and off the pass-through views).
    void handleTapOutside();

protected:
    std::shared_ptr<View> makeDimmingView() override;

private:
    Rect placeBubble(const Rect& source, const Rect& area, const Size& size) const;

    std::weak_ptr<View> sourceView_;
    Rect sourceRect_;
    std::weak_ptr<BarButtonItem> barButtonItem_;
    unsigned permitted_ = Any;
    mutable ArrowDirection arrow_ = Unknown;
    std::vector<std::weak_ptr<View>> passthrough_;
    std::optional<Color> backgroundColor_;
    std::weak_ptr<PopoverPresentationControllerDelegate> popoverDelegate_;
    std::weak_ptr<View> dimming_;
};

}  // namespace pf::ui
