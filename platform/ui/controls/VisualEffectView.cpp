/*
 * Turns a blur style into a translucent grey and fills the view's bounds with it; without an
 * effect nothing is drawn.
 */
#include "platform/ui/controls/VisualEffectView.h"

#include "platform/graphics/GraphicsContext.h"

namespace pf::ui {

Color BlurEffect::tint() const {
    switch (style_) {
    case Style::ExtraLight: return Color::colorWithWhite(0.97, 0.8);
    case Style::Light: return Color::colorWithWhite(1, 0.3);
    case Style::Dark: return Color::colorWithWhite(0.11, 0.73);
    case Style::Regular: return Color::colorWithWhite(0.97, 0.7);
    case Style::Prominent: return Color::colorWithWhite(0.97, 0.9);
    }
    // Reached only by a value outside the listed styles, since each of those returns above.
    return Color::clearColor();
}

VisualEffectView::VisualEffectView(std::optional<BlurEffect> effect)
    : View(Rect{}), effect_(effect), contentView_(std::make_shared<View>()) {
    // The view starts with an empty rect, so the content relies on this mask to follow later
    // resizing.
    contentView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(contentView_);
}

void VisualEffectView::setEffect(std::optional<BlurEffect> effect) {
    effect_ = effect;
    setNeedsDisplay();
}

void VisualEffectView::drawRect(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context || !effect_) return;
    context->setFillColor(effect_->tint());
    context->fillRect(bounds());
}

}  // namespace pf::ui
