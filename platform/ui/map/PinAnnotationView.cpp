/*
 * Draws a pin from its tint colour with one routine that serves two paths. When the view displays
 * itself, drawRect paints into the current context. When the picture is asked for, image() renders
 * the same drawing into a bitmap and keeps it. A new tint drops that bitmap and requests a redraw,
 * so both paths follow the colour.
 */
#include "platform/ui/map/PinAnnotationView.h"

#include <algorithm>

#include "platform/graphics/Gradient.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/view/Screen.h"

namespace pf::ui {
namespace {

constexpr double kHeadDiameter = 18;
constexpr double kNeedleWidth = 2.5;

Color shaded(const Color& color, double factor) {
    return {std::clamp(color.red() * factor, 0.0, 1.0), std::clamp(color.green() * factor, 0.0, 1.0),
            std::clamp(color.blue() * factor, 0.0, 1.0), color.alpha()};
}

// Moves each channel the given share of its way to 1, so 0.18 at 0.55 becomes 0.631.
Color lightened(const Color& color, double amount) {
    const auto mix = [amount](double c) { return c + (1 - c) * amount; };
    return {mix(color.red()), mix(color.green()), mix(color.blue()), color.alpha()};
}

}  // namespace

Color PinAnnotationView::redPinColor() { return {0.93, 0.18, 0.15}; }
Color PinAnnotationView::greenPinColor() { return {0.30, 0.78, 0.27}; }
Color PinAnnotationView::purplePinColor() { return {0.62, 0.33, 0.89}; }

PinAnnotationView::PinAnnotationView(std::shared_ptr<MapAnnotation> annotation, std::string reuseIdentifier)
    : AnnotationView(std::move(annotation), std::move(reuseIdentifier)) {
    setBounds({0, 0, kWidth, kHeight});
    // The tip at the bottom middle stands on the point.
    setCenterOffset({0, -kHeight / 2});
    setCalloutOffset({0, 2});
    layer().setShadowOpacity(0.35);
    layer().setShadowOffset({1.5, 1.5});
    layer().setShadowRadius(1.5);
}

void PinAnnotationView::setPinTintColor(const Color& color) {
    pinTintColor_ = color;
    drawn_.reset();
    setNeedsDisplay();
}

void PinAnnotationView::drawRect(const Rect&) {
    if (GraphicsContext* context = GraphicsContext::current()) drawPin(*context, bounds());
}

// An image set on the base class wins over the drawing. A failed rendering leaves the cache null,
// so the next call tries again.
const std::shared_ptr<const Image>& PinAnnotationView::image() const {
    if (const auto& set = AnnotationView::image()) return set;
    if (drawn_) return drawn_;
    if (auto picture = ImageRenderer({kWidth, kHeight}, Screen::mainScreen().scale()).image(
            [this](GraphicsContext& context) { drawPin(context, {0, 0, kWidth, kHeight}); })) {
        drawn_ = std::make_shared<const Image>(std::move(*picture));
    }
    return drawn_;
}

void PinAnnotationView::drawPin(GraphicsContext& context, const Rect& b) const {
    const double middle = b.midX();
    const Rect head{middle - kHeadDiameter / 2, b.y + 1, kHeadDiameter, kHeadDiameter};

    context.saveGState();
    context.setFillColor(Color::colorWithWhite(0.35));
    // The needle starts at the head's middle and is painted first, so the head covers its upper
    // end.
    context.fillRect({middle - kNeedleWidth / 2, head.midY(), kNeedleWidth, b.maxY() - head.midY()});

    context.beginPath();
    context.addEllipseInRect(head);
    context.clip();
    const Gradient shine({lightened(pinTintColor_, 0.55), pinTintColor_, shaded(pinTintColor_, 0.7)}, {0, 0.45, 1});
    // The outer circle is one point larger than the head, so the gradient reaches past the clipped
    // edge.
    context.drawRadialGradient(shine, {head.x + head.width * 0.35, head.y + head.height * 0.3}, 0, head.center(),
                               kHeadDiameter / 2 + 1);
    context.restoreGState();

    context.saveGState();
    context.setStrokeColor(shaded(pinTintColor_, 0.6));
    context.setLineWidth(1);
    // Half the line width of inset keeps the outline inside the head.
    context.strokeEllipse(head.insetBy(0.5, 0.5));
    context.restoreGState();
}

}  // namespace pf::ui
