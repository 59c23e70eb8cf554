/*
 * Shows wrapped text through a child label and edits it at the end. Setters store a value and call
 * refresh, which copies text and style into the label and asks for layout; layoutSubviews then
 * measures and places it. A tap leads to becomeFirstResponder, and keyboard input goes through
 * replaceEnd, which asks the delegate, stores the text and reports the change.
 */
#include "platform/ui/controls/TextView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/controls/Label.h"
#include "platform/ui/input/Touch.h"

namespace pf::ui {

TextView::TextView(const Rect& frame) : View(frame), label_(std::make_shared<Label>()) {
    setBackgroundColor(Color::whiteColor());
    // Zero lifts the limit on the number of lines.
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(LineBreakMode::WordWrap);
    label_->setUserInteractionEnabled(false);
    addSubview(label_);
    refresh();
}

void TextView::setText(const std::string& text) {
    text_ = text;
    refresh();
}

void TextView::setFont(const Font& font) {
    font_ = font;
    refresh();
}

void TextView::setTextColor(const Color& color) {
    textColor_ = color;
    refresh();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    refresh();
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    // insertText and deleteBackward check focus but not editable_, so focus must go when editing
    // is switched off.
    if (!editable && isFirstResponder()) endEditing(true);
}

void TextView::setTextContainerInset(const EdgeInsets& inset) {
    inset_ = inset;
    setNeedsLayout();
}

void TextView::refresh() {
    label_->setText(text_);
    label_->setFont(font_);
    label_->setTextColor(textColor_);
    label_->setTextAlignment(alignment_);
    setNeedsLayout();
}

Size TextView::contentSize() const {
    const double width = std::max(0.0, bounds().width - inset_.left - inset_.right);
    // Empty text adds no height here, while sizeThatFits reserves one line for it.
    const Size text = text_.empty() ? Size{0, 0} : label_->sizeThatFits({width, 0});
    return Size{bounds().width, text.height + inset_.top + inset_.bottom};
}

Size TextView::sizeThatFits(const Size& size) const {
    // A width of zero or less means the present width.
    const double width = size.width > 0 ? size.width : bounds().width;
    const double inner = std::max(0.0, width - inset_.left - inset_.right);
    const Size text = text_.empty() ? Size{0, font_.lineHeight()} : label_->sizeThatFits({inner, 0});
    // Rounded up so that no part of a line is lost: text 20.3 high with insets of 8 above and
    // below gives 37.
    return Size{width, std::ceil(text.height + inset_.top + inset_.bottom)};
}

void TextView::layoutSubviews() {
    const Rect b = bounds();
    const double width = std::max(0.0, b.width - inset_.left - inset_.right);
    const Size text = text_.empty() ? Size{width, 0} : label_->sizeThatFits({width, 0});
    // Text stands at the top, as far as the view reaches.
    label_->setFrame({b.x + inset_.left, b.y + inset_.top, width, std::min(text.height, std::max(0.0, b.height - inset_.top - inset_.bottom))});
}

bool TextView::becomeFirstResponder() {
    // Already having focus counts as success without asking the delegate again.
    if (isFirstResponder()) return true;
    if (!editable_) return false;
    if (const auto d = delegate_.lock(); d && !d->textViewShouldBeginEditing(*this).value_or(true)) return false;
    return View::becomeFirstResponder();
}

bool TextView::canResignFirstResponder() const {
    const auto d = delegate_.lock();
    return !d || d->textViewShouldEndEditing(const_cast<TextView&>(*this)).value_or(true);
}

void TextView::didChangeFirstResponder() {
    const auto d = delegate_.lock();
    if (!d) return;
    if (isFirstResponder()) {
        d->textViewDidBeginEditing(*this);
    } else {
        d->textViewDidEndEditing(*this);
    }
}

void TextView::touchesEnded(const Touches& touches, const Event*) {
    // The first touch of the group decides; lifting it outside the view does not start editing.
    if (touches.empty() || !bounds().contains(touches.front()->locationInView(this))) return;
    becomeFirstResponder();
}

void TextView::replaceEnd(TextRange range, const std::string& replacement, const std::string& result) {
    const auto d = delegate_.lock();
    if (d && !d->shouldChangeTextInRange(*this, range, replacement).value_or(true)) return;
    // The text is stored before the notice, so the delegate reads the new value.
    setText(result);
    if (d) d->textViewDidChange(*this);
}

void TextView::insertText(const std::string& text) {
    if (!isFirstResponder() || text.empty()) return;
    // A newline is inserted like other text.
    replaceEnd({TextRange::lengthOf(text_), 0}, text, text_ + text);
}

void TextView::deleteBackward() {
    if (!isFirstResponder() || text_.empty()) return;
    replaceEnd(TextRange::lastCharacter(text_), "", TextRange::withoutLastCharacter(text_));
}

}  // namespace pf::ui
