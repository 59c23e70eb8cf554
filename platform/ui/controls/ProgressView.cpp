/*
 * Paints a bar as two stacked rectangles; the setters store state and ask for a redraw, and
 * drawRect reads that state back.
 */
#include "platform/ui/controls/ProgressView.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace pf::ui {

ProgressView::ProgressView(Style style) : View(Rect{0, 0, 0, kHeight}), style_(style) {}

void ProgressView::setProgress(double progress, bool) {
    // std::clamp would let NaN through, because its comparisons with NaN are false.
    if (std::isnan(progress)) return;
    progress_ = std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressView::setProgressTintColor(const std::optional<Color>& color) {
    progressTint_ = color;
    setNeedsDisplay();
}

Color ProgressView::trackTintColor() const {
    // A bar in a bar shows no track of its own.
    if (trackTint_) return *trackTint_;
    return style_ == Style::Bar ? Color::clearColor() : Color::colorWithWhite(0.71, 0.5);
}

void ProgressView::setTrackTintColor(const std::optional<Color>& color) {
    trackTint_ = color;
    setNeedsDisplay();
}

void ProgressView::drawRect(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) return;
    const Rect b = bounds();
    context->setFillColor(trackTintColor());
    context->fillRect(b);
    context->setFillColor(progressTintColor());
    // Painted over the full-width track, so the order matters: at progress 0.25 a bar 200 wide
    // gets a fill of 50.
    context->fillRect({b.x, b.y, b.width * progress_, b.height});
}

}  // namespace pf::ui
