/*
 * A two-state control that paints itself as a capsule with a round thumb. Both setOn and a
 * finished touch change on_ and ask for a redraw, but only the touch sends value-changed. drawRect
 * works out the shapes from the bounds and on_.
 */
#include "platform/ui/controls/Switch.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/ui/input/Touch.h"

namespace pf::ui {
namespace {

const Color kDefaultOnTint{0.30, 0.85, 0.39};
const Color kOffBorder = Color::colorWithWhite(0.9);
const Color kThumbEdge = Color::colorWithWhite(0, 0.15);
constexpr double kThumbInset = 2;

}  // namespace

// Takes only the origin from the frame; the size comes from kSize.
Switch::Switch(const Rect& frame) : Control(Rect{frame.x, frame.y, kSize.width, kSize.height}) {}

void Switch::setOn(bool on, bool) {
    if (on_ == on) return;
    on_ = on;
    setNeedsDisplay();
}

Color Switch::onTintColor() const { return onTint_.value_or(kDefaultOnTint); }

void Switch::setOnTintColor(const std::optional<Color>& color) {
    onTint_ = color;
    setNeedsDisplay();
}

void Switch::setThumbTintColor(const std::optional<Color>& color) {
    thumbTint_ = color;
    setNeedsDisplay();
}

void Switch::endTrackingWithTouch(const Touch* touch, const Event* event) {
    // A release without a touch, or one that insideWithSlop rejects, leaves the switch as it was
    // and sends nothing.
    if (!touch || !insideWithSlop(touch->locationInView(this))) return;
    on_ = !on_;
    setNeedsDisplay();
    sendActionsForControlEvents(ValueChanged, event);
}

void Switch::drawRect(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) return;
    const Rect b = bounds();
    // Larger bounds do not stretch the track: it is kSize at most, at the left and centred in
    // height.
    const double h = std::min(b.height, kSize.height);
    const Rect track{b.x, b.y + (b.height - h) / 2, std::min(b.width, kSize.width), h};
    const double r = h / 2;
    const auto capsule = [&](const Rect& rect, double radius) {
        context->beginPath();
        context->addPath(Path::roundedRect(rect, radius));
    };
    context->saveGState();
    if (!isEnabled()) context->setAlpha(0.5);
    if (on_) {
        context->setFillColor(onTintColor());
        capsule(track, r);
        context->fillPath();
    } else {
        context->setFillColor(Color::whiteColor());
        capsule(track, r);
        context->fillPath();
        context->setStrokeColor(kOffBorder);
        context->setLineWidth(1.5);
        // Inset by half the line width, with the radius cut to match, so the border's outer edge
        // falls on the capsule's.
        capsule(track.insetBy(0.75, 0.75), r - 0.75);
        context->strokePath();
    }
    const double d = h - 2 * kThumbInset;
    // A track 50 wide and 30 high at x 0 gives d 26: the thumb starts at 2 when off and at 22 when
    // on.
    const double x = on_ ? track.x + track.width - kThumbInset - d : track.x + kThumbInset;
    const Rect thumb{x, track.y + kThumbInset, d, d};
    context->setFillColor(thumbTintColor());
    context->fillEllipse(thumb);
    context->setStrokeColor(kThumbEdge);
    context->setLineWidth(0.5);
    context->strokeEllipse(thumb);
    context->restoreGState();
}

}  // namespace pf::ui
