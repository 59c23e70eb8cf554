/*
 * Maps a number in a range to a thumb position and back. thumbRectForBounds turns the value into a
 * place and valueAtX turns a place into a value; both rest on the same travel, so they must change
 * together. A drag begins only near the thumb and moves the value through valueAtX. The limits and
 * the value are kept in order by the setters, with clamp as their common step.
 */
#include "platform/ui/controls/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/input/Touch.h"

namespace pf::ui {
namespace {

const Color kMaximumTrack = Color::colorWithWhite(0.71);
const Color kThumbEdge = Color::colorWithWhite(0, 0.2);

}  // namespace

Slider::Slider(const Rect& frame) : Control(frame) {}

double Slider::clamp(double value) const {
    // NaN or an infinity falls back to the present value, so setValue leaves the slider as it was.
    if (!std::isfinite(value)) return value_;
    return std::clamp(value, minimum_, std::max(minimum_, maximum_));
}

void Slider::setValue(double value, bool) {
    const double clamped = clamp(value);
    if (clamped == value_) return;
    value_ = clamped;
    setNeedsDisplay();
}

void Slider::setMinimumValue(double minimum) {
    if (!std::isfinite(minimum)) return;
    minimum_ = minimum;
    // The newer limit wins and takes the other along: on 0 to 1, a minimum of 5 gives the range 5
    // to 5, and the value becomes 5.
    if (maximum_ < minimum_) maximum_ = minimum_;
    value_ = clamp(value_);
    setNeedsDisplay();
}

void Slider::setMaximumValue(double maximum) {
    if (!std::isfinite(maximum)) return;
    maximum_ = maximum;
    if (minimum_ > maximum_) minimum_ = maximum_;
    value_ = clamp(value_);
    setNeedsDisplay();
}

Color Slider::maximumTrackTintColor() const { return maximumTrackTint_.value_or(kMaximumTrack); }

void Slider::setMinimumTrackTintColor(const std::optional<Color>& color) {
    minimumTrackTint_ = color;
    setNeedsDisplay();
}

void Slider::setMaximumTrackTintColor(const std::optional<Color>& color) {
    maximumTrackTint_ = color;
    setNeedsDisplay();
}

Size Slider::sizeThatFits(const Size& size) const { return Size{std::max(size.width, kThumbDiameter), kHeight}; }

Rect Slider::trackRectForBounds(const Rect& b) const {
    return Rect{b.x, b.y + (b.height - kTrackHeight) / 2, b.width, kTrackHeight};
}

Rect Slider::thumbRectForBounds(const Rect& b, const Rect& track, double value) const {
    const double span = maximum_ - minimum_;
    const double fraction = span > 0 ? (value - minimum_) / span : 0;
    // The thumb's left edge moves over the track less one thumb: a track 128 wide has travel 100,
    // so 0.25 on 0 to 1 puts x at 25 and the centre at 39.
    const double travel = std::max(0.0, track.width - kThumbDiameter);
    const double x = track.x + travel * fraction;
    return Rect{x, b.y + (b.height - kThumbDiameter) / 2, kThumbDiameter, kThumbDiameter};
}

double Slider::valueAtX(double thumbCentre) const {
    const Rect track = trackRectForBounds(bounds());
    const double travel = track.width - kThumbDiameter;
    // The thumb has no room to move, and the division below needs a positive travel.
    if (travel <= 0) return minimum_;
    // On a track 128 wide at x 0, centre 39 gives (39 - 14) / 100, which is 0.25.
    const double fraction = (thumbCentre - track.x - kThumbDiameter / 2) / travel;
    return clamp(minimum_ + fraction * (maximum_ - minimum_));
}

bool Slider::beginTrackingWithTouch(const Touch& touch, const Event*) {
    const Rect thumb = thumbRectForBounds(bounds(), trackRectForBounds(bounds()), value_);
    const Point at = touch.locationInView(this);
    if (!thumb.insetBy(-kThumbGrabMargin, -kThumbGrabMargin).contains(at)) return false;
    // Keeps the thumb from jumping under the finger: caught at 45 with its centre at 39, the
    // offset is 6, and a move to 55 puts the centre at 49.
    grabOffset_ = at.x - (thumb.x + thumb.width / 2);
    valueAtGrab_ = value_;
    return true;
}

bool Slider::continueTrackingWithTouch(const Touch& touch, const Event* event) {
    const double next = valueAtX(touch.locationInView(this).x - grabOffset_);
    if (next == value_) return true;
    value_ = next;
    setNeedsDisplay();
    if (continuous_) sendActionsForControlEvents(ValueChanged, event);
    return true;
}

void Slider::endTrackingWithTouch(const Touch* touch, const Event* event) {
    if (touch) continueTrackingWithTouch(*touch, event);
    // A continuous slider has already sent its changes. The other compares with the value at the
    // grab, so a drag back to the start sends nothing.
    if (!continuous_ && value_ != valueAtGrab_) sendActionsForControlEvents(ValueChanged, event);
}

void Slider::drawRect(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) return;
    const Rect b = bounds();
    const Rect track = trackRectForBounds(b);
    const Rect thumb = thumbRectForBounds(b, track, value_);
    // The two track colours meet under the thumb's centre, and the thumb painted afterwards hides
    // the join.
    const double split = thumb.x + thumb.width / 2;
    context->saveGState();
    if (!isEnabled()) context->setAlpha(0.5);
    context->setFillColor(minimumTrackTintColor());
    context->fillRect({track.x, track.y, split - track.x, track.height});
    context->setFillColor(maximumTrackTintColor());
    context->fillRect({split, track.y, track.x + track.width - split, track.height});
    context->setFillColor(Color::whiteColor());
    context->fillEllipse(thumb.insetBy(0.5, 0.5));
    context->setStrokeColor(kThumbEdge);
    context->setLineWidth(0.5);
    context->strokeEllipse(thumb.insetBy(0.5, 0.5));
    context->restoreGState();
}

}  // namespace pf::ui
