/*
 * Places and paints the popover's bubble and arrow. Placing takes superview coordinates, makes the
 * view larger than the content so the arrow and shadow fit, and stores the shape in the view's own
 * coordinates; drawing later uses only that stored shape.
 */
#include "platform/ui/presentation/PopoverBackgroundView.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/ui/presentation/PopoverPresentationController.h"

namespace pf::ui {
namespace {

using Arrow = PopoverPresentationController::ArrowDirection;
constexpr double kShadow = 12;

}  // namespace

PopoverBackgroundView::PopoverBackgroundView() : View(Rect{}) { setUserInteractionEnabled(false); }

void PopoverBackgroundView::place(const Rect& content, const Rect& source, unsigned arrow, const Color& fill) {
    const double margin = kArrowHeight + kShadow;
    // The negative inset enlarges the frame by 13 + 12 = 25 on each side: content at {100, 200,
    // 320, 480} gives the frame {75, 175, 370, 530} and a bubble at {25, 25}.
    setFrame(content.insetBy(-margin, -margin));
    bubble_ = {margin, margin, content.width, content.height};
    arrow_ = arrow;
    fill_ = fill;
    const Point origin = frame().origin();
    // Keeps the whole arrow base off the rounded corners. The inset is 13 + 13 = 26, so for
    // content from x 100 to 420 the tip stays within 126 and 394. The inner max covers content
    // narrower than 52, where std::clamp would otherwise get bounds in the wrong order.
    const double inset = kCornerRadius + kArrowBase / 2;
    const auto along = [&](double value, double low, double high) {
        return std::clamp(value, low + inset, std::max(low + inset, high - inset));
    };
    switch (arrow) {
        case Arrow::Up: tip_ = {along(source.midX(), content.minX(), content.maxX()) - origin.x, bubble_.minY() - kArrowHeight}; break;
        case Arrow::Down: tip_ = {along(source.midX(), content.minX(), content.maxX()) - origin.x, bubble_.maxY() + kArrowHeight}; break;
        case Arrow::Left: tip_ = {bubble_.minX() - kArrowHeight, along(source.midY(), content.minY(), content.maxY()) - origin.y}; break;
        case Arrow::Right: tip_ = {bubble_.maxX() + kArrowHeight, along(source.midY(), content.minY(), content.maxY()) - origin.y}; break;
        // Without an arrow the old tip stays, but drawRect returns before using it.
        default: break;
    }
    setNeedsDisplay();
}

void PopoverBackgroundView::drawRect(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) return;
    context->setShadow({0, 2}, kShadow, Color{0, 0, 0, 0.25});
    context->setFillColor(fill_);
    const Rect b = bubble_;
    context->beginPath();
    context->addPath(Path::roundedRect(b, kCornerRadius));
    context->fillPath();
    if (arrow_ == Arrow::Unknown) return;
    const double half = kArrowBase / 2;
    context->beginPath();
    const bool vertical = arrow_ == Arrow::Up || arrow_ == Arrow::Down;
    // The base lies one unit inside the bubble so that the two fills overlap and no seam shows.
    const double baseY = arrow_ == Arrow::Up ? b.minY() + 1 : b.maxY() - 1;
    const double baseX = arrow_ == Arrow::Left ? b.minX() + 1 : b.maxX() - 1;
    if (vertical) {
        context->moveTo(tip_.x - half, baseY);
        context->addLineTo(tip_.x, tip_.y);
        context->addLineTo(tip_.x + half, baseY);
    } else {
        context->moveTo(baseX, tip_.y - half);
        context->addLineTo(tip_.x, tip_.y);
        context->addLineTo(baseX, tip_.y + half);
    }
    context->fillPath();
}

}  // namespace pf::ui
