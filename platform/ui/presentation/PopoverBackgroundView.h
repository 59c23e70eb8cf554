#pragma once

#include "platform/graphics/Color.h"
#include "platform/ui/view/View.h"

namespace pf::ui {

// The bubble behind a popover's content: a rounded rectangle of the content's frame with a
// shadow and the arrow that points from one of its sides to the source. Takes no touches, so
// a tap on the arrow counts as a tap outside.
class PopoverBackgroundView : public View {
public:
    static constexpr double kArrowHeight = 13;
    static constexpr double kArrowBase = 26;
    static constexpr double kCornerRadius = 13;

    PopoverBackgroundView();

    // `content` and `source` in the superview's coordinates; `arrow` is the side the arrow points
    // to (its PopoverPresentationController::ArrowDirection, 0 for none).
    void place(const Rect& content, const Rect& source, unsigned arrow, const Color& fill);

    void drawRect(const Rect& rect) override;
    View* hitTest(const Point& point, const Event* event) override {
        (void)point, (void)event;
        return nullptr;
    }

private:
    Rect bubble_;
    Point tip_;
    unsigned arrow_ = 0;
    Color fill_ = Color::whiteColor();
};

}  // namespace pf::ui
