/*
 * Draws a ring of fading spokes and turns it with a repeating timer on the main run loop. A tick
 * advances phase_ and asks for a redraw, and drawRect shades the spokes from that phase. Whether
 * timer_ is set is itself the animating flag, so starting creates the timer, stopping drops it,
 * and visibility follows. The phase survives a stop, so the next start resumes from the same
 * spoke.
 */
#include "platform/ui/controls/ActivityIndicatorView.h"

#include <cmath>
#include <numbers>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/graphics/GraphicsContext.h"

namespace pf::ui {

ActivityIndicatorView::ActivityIndicatorView(Style style) : View(Rect{}), style_(style) {
    // diameter() reads style_, which is initialised only after the View base, so the size is set
    // here instead of being passed to View.
    setFrame({0, 0, diameter(), diameter()});
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() {
    if (timer_) timer_->invalidate();
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(Style style) {
    style_ = style;
    setNeedsDisplay();
}

Color ActivityIndicatorView::color() const {
    if (color_) return *color_;
    return style_ == Style::Gray ? Color::colorWithWhite(0.5) : Color::whiteColor();
}

void ActivityIndicatorView::setColor(const std::optional<Color>& color) {
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While animating, the new setting waits until stopAnimating reads it.
    if (!isAnimating()) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
    setHidden(false);
    if (timer_) return;
    // The timer dies with the view, so it may hold it plainly; it turns in every mode, as
    // scrolling does not stop it.
    timer_ = Timer::timerWithTimeInterval(kStepInterval, true, [this] {
        phase_ = (phase_ + 1) % kSpokes;
        setNeedsDisplay();
    });
    RunLoop::main().addTimer(timer_, RunLoop::kCommonModes);
}

void ActivityIndicatorView::stopAnimating() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    if (hidesWhenStopped_) setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(const Size&) const { return Size{diameter(), diameter()}; }

void ActivityIndicatorView::drawRect(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) return;
    const Rect b = bounds();
    const double radius = std::min(b.width, b.height) / 2;
    const Point c{b.x + b.width / 2, b.y + b.height / 2};
    context->saveGState();
    context->setLineCap(GraphicsContext::LineCap::Round);
    context->setLineWidth(radius * 0.18);
    // With phase_ at 2, spoke 11 is (2 - 11 + 12) % 12 = 3 steps behind; adding kSpokes keeps the
    // remainder from going negative.
    for (int i = 0; i < kSpokes; ++i) {
        // The brightest spoke leads; those behind it fade.
        const int behind = (phase_ - i + kSpokes) % kSpokes;
        const double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        const double dx = std::cos(angle), dy = std::sin(angle);
        // Alpha falls evenly from the colour's own at 0 steps behind to 0.3 of it at 11.
        context->setStrokeColor(color().colorWithAlphaComponent(color().alpha() * (1.0 - 0.7 * behind / (kSpokes - 1))));
        context->strokeLineSegments({{c.x + dx * radius * 0.45, c.y + dy * radius * 0.45}, {c.x + dx * radius * 0.9, c.y + dy * radius * 0.9}});
    }
    context->restoreGState();
}

}  // namespace pf::ui
