/*
 * Keeps one line of text and shows it through a child label, while the field itself draws the
 * border, clear button and caret. Setters that change what the label shows end in refresh, which
 * rewrites the label from the stored values. Typing goes from insertText or deleteBackward to
 * replaceEnd, which asks the delegate, stores the result and then sends the event. Focus changes
 * end in didChangeFirstResponder, which tells the delegate and listeners. Layout, drawing and
 * touch handling take their places from the same rect methods, so these must stay in step.
 */
#include "platform/ui/controls/TextField.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/ui/appearance/AppearanceValues.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/Touch.h"

namespace pf::ui {
namespace {

const Color kPlaceholderGrey = Color::colorWithWhite(0.7);
const Color kBorderGrey = Color::colorWithWhite(0.8);
const Color kClearButtonGrey = Color::colorWithWhite(0.7);
constexpr double kRoundedRadius = 5;
// Serves twice: as the text's inset in a bordered field and as the clear button's distance from
// the right edge.
constexpr double kTextInset = 7;
constexpr double kCaretWidth = 2;
// One character but three bytes in UTF-8, hence a string and not a char.
constexpr const char* kBullet = "\u2022";

}  // namespace

TextField::TextField(const Rect& frame) : Control(frame), label_(std::make_shared<Label>()) {
    // Taps on the text are for the field, whose endTrackingWithTouch decides what they do.
    label_->setUserInteractionEnabled(false);
    addSubview(label_);
    refresh();
}

void TextField::setText(const std::string& text) {
    text_ = text;
    refresh();
}

void TextField::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    refresh();
}

void TextField::setFont(const Font& font) {
    font_ = font;
    refresh();
}

void TextField::setTextColor(const Color& color) {
    // Nothing in the class clears this flag, so from here on applyAppearance leaves the colour
    // alone.
    ownTextColor_ = true;
    textColor_ = color;
    refresh();
}

void TextField::applyAppearance(const AppearanceValues& values) {
    if (ownTextColor_ || !values.textColor) return;
    // Written directly: going through setTextColor would mark the colour as the field's own and
    // shut out later appearance values.
    textColor_ = *values.textColor;
    refresh();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    refresh();
}

void TextField::setBorderStyle(BorderStyle style) {
    borderStyle_ = style;
    // The border style decides the text's inset, so the label must be placed anew as well.
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setClearButtonMode(ViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    refresh();
}

void TextField::refresh() {
    std::string shown = text_;
    if (secure_) {
        shown.clear();
        // One bullet for each UTF-16 unit, not each byte: "é" gives one, a character of four bytes
        // gives two.
        for (std::size_t i = 0; i < TextRange::lengthOf(text_); ++i) shown += kBullet;
    }
    // Judged by the stored text, so an empty secure field still shows its placeholder in readable
    // form.
    const bool placeholder = text_.empty();
    label_->setText(placeholder ? placeholder_ : shown);
    label_->setTextColor(placeholder ? kPlaceholderGrey : textColor_);
    label_->setFont(font_);
    label_->setTextAlignment(alignment_);
    setNeedsLayout();
    setNeedsDisplay();
}

// Puts one yes-or-no question, given as a member pointer, to the delegate. A missing delegate or
// an empty answer counts as yes; only an explicit false refuses.
bool TextField::asks(std::optional<bool> (TextFieldDelegate::*question)(TextField&)) {
    const auto delegate = delegate_.lock();
    return !delegate || ((*delegate).*question)(*this).value_or(true);
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    // The delegate is asked last, so a disabled field never bothers it.
    if (!canBecomeFirstResponder() || !asks(&TextFieldDelegate::textFieldShouldBeginEditing)) return false;
    return Control::becomeFirstResponder();
}

bool TextField::canResignFirstResponder() const {
    // The cast is needed because the delegate's questions take a mutable field. Each call asks the
    // delegate again.
    return const_cast<TextField*>(this)->asks(&TextFieldDelegate::textFieldShouldEndEditing);
}

void TextField::didChangeFirstResponder() {
    const auto delegate = delegate_.lock();
    // A delegate or listener may destroy the field, so this is checked after each call out before
    // members are used again.
    const std::weak_ptr<void> alive = lifetime();
    if (isFirstResponder()) {
        // Clearing comes before the notice, so the delegate already sees the empty text; no
        // editing-changed is sent for it.
        if (clearsOnBeginEditing_ && !text_.empty()) setText("");
        if (delegate) delegate->textFieldDidBeginEditing(*this);
        if (!alive.expired()) sendActionsForControlEvents(EditingDidBegin);
    } else {
        if (delegate) delegate->textFieldDidEndEditing(*this);
        if (!alive.expired()) sendActionsForControlEvents(EditingDidEnd);
    }
    // The caret, clear button and left view can depend on editing, so layout and drawing are
    // renewed after either change.
    if (!alive.expired()) refresh();
}

// The range and replacement only inform the delegate; what gets stored is the result the caller
// has already built. A refusal leaves the text as it was and sends nothing.
void TextField::replaceEnd(TextRange range, const std::string& replacement, const std::string& result) {
    if (const auto delegate = delegate_.lock()) {
        if (!delegate->shouldChangeCharacters(*this, range, replacement).value_or(true)) return;
    }
    setText(result);
    sendActionsForControlEvents(EditingChanged);
}

void TextField::insertText(const std::string& text) {
    if (!isEditing() || text.empty()) return;
    // Only a lone newline is the return key. It never enters the text, and the field does not give
    // up focus here.
    if (text == "\n") {
        if (asks(&TextFieldDelegate::textFieldShouldReturn)) sendActionsForControlEvents(EditingDidEndOnExit);
        return;
    }
    // An insertion is an empty range at the end: adding "c" to "ab" reports {2, 0} and stores
    // "abc".
    replaceEnd({TextRange::lengthOf(text_), 0}, text, text_ + text);
}

void TextField::deleteBackward() {
    if (!isEditing() || text_.empty()) return;
    // Removes a whole UTF-8 sequence: for "a" followed by a four-byte character the range is {1,
    // 2} and "a" remains.
    replaceEnd(TextRange::lastCharacter(text_), "", TextRange::withoutLastCharacter(text_));
}

bool TextField::shows(ViewMode mode) const {
    switch (mode) {
    case ViewMode::Never: return false;
    case ViewMode::WhileEditing: return isEditing();
    case ViewMode::UnlessEditing: return !isEditing();
    case ViewMode::Always: return true;
    }
    return false;
}

bool TextField::isClearButtonShown() const { return !text_.empty() && shows(clearButtonMode_); }

bool TextField::isLeftViewShown() const { return leftView_ && shows(leftViewMode_); }

void TextField::setLeftView(std::shared_ptr<View> view) {
    // The old view must leave the tree while its pointer is still held.
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setLeftViewMode(ViewMode mode) {
    leftViewMode_ = mode;
    setNeedsLayout();
}

Rect TextField::leftViewRectForBounds(const Rect& b) const {
    if (!leftView_) return Rect{b.x, b.y, 0, 0};
    const Size size = leftView_->frame().size();
    // Keeps the view's own size and centres it vertically: 21 high in a field of 31 starts 5 down.
    return Rect{b.x, b.y + (b.height - size.height) / 2, size.width, size.height};
}

Rect TextField::clearButtonRectForBounds(const Rect& b) const {
    return Rect{b.x + b.width - kTextInset - kClearButtonSize, b.y + (b.height - kClearButtonSize) / 2, kClearButtonSize, kClearButtonSize};
}

// A shown left view replaces the left inset with its own width. For a bordered field 200 wide with
// a clear button and no left view, the text starts at 7 and is 200 - 7 - 7 - 22.5 = 163.5 wide. It
// ends at 170.5, which leaves 3.5 before the button at 174.
Rect TextField::textRectForBounds(const Rect& b) const {
    const double inset = borderStyle_ == BorderStyle::None ? 0 : kTextInset;
    const double left = isLeftViewShown() ? leftViewRectForBounds(b).width : inset;
    double width = b.width - left - inset;
    if (isClearButtonShown()) width -= kClearButtonSize + kTextInset / 2;
    return Rect{b.x + left, b.y, std::max(0.0, width), b.height};
}

Size TextField::sizeThatFits(const Size& size) const {
    const double inset = borderStyle_ == BorderStyle::None ? 0 : kTextInset;
    const Size text = label_->sizeThatFits({});
    // The offered width is a minimum and the offered height is ignored.
    return Size{std::max(size.width, text.width + 2 * inset), text.height + (borderStyle_ == BorderStyle::None ? 0 : 2 * inset)};
}

void TextField::layoutSubviews() {
    label_->setFrame(textRectForBounds(bounds()));
    if (!leftView_) return;
    leftView_->setHidden(!isLeftViewShown());
    leftView_->setFrame(leftViewRectForBounds(bounds()));
}

void TextField::endTrackingWithTouch(const Touch* touch, const Event*) {
    if (!touch || !bounds().contains(touch->locationInView(this))) return;
    // The touch area reaches 4 beyond the button on each side, 27 by 27 in place of 19 by 19.
    // Clearing neither needs nor takes focus.
    if (isClearButtonShown() && clearButtonRectForBounds(bounds()).insetBy(-4, -4).contains(touch->locationInView(this))) {
        if (!asks(&TextFieldDelegate::textFieldShouldClear)) return;
        setText("");
        sendActionsForControlEvents(EditingChanged);
        return;
    }
    becomeFirstResponder();
}

void TextField::drawRect(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context) return;
    const Rect b = bounds();
    context->saveGState();
    switch (borderStyle_) {
    case BorderStyle::None: break;
    case BorderStyle::Line:
        context->setStrokeColor(Color::blackColor());
        // A stroke straddles its path, so insetting by half the line width keeps all of it inside
        // the bounds.
        context->strokeRectWithWidth(b.insetBy(0.5, 0.5), 1);
        break;
    case BorderStyle::Bezel:
        context->setStrokeColor(Color::colorWithWhite(0.5));
        context->strokeRectWithWidth(b.insetBy(1, 1), 2);
        break;
    case BorderStyle::RoundedRect:
        context->setFillColor(Color::whiteColor());
        context->beginPath();
        context->addPath(Path::roundedRect(b.insetBy(0.5, 0.5), kRoundedRadius));
        context->fillPath();
        context->setStrokeColor(kBorderGrey);
        context->setLineWidth(1);
        context->beginPath();
        context->addPath(Path::roundedRect(b.insetBy(0.5, 0.5), kRoundedRadius));
        context->strokePath();
        break;
    }
    if (isClearButtonShown()) {
        const Rect clear = clearButtonRectForBounds(b);
        context->setFillColor(kClearButtonGrey);
        context->fillEllipse(clear);
        context->setStrokeColor(Color::whiteColor());
        context->setLineWidth(1.5);
        const Rect x = clear.insetBy(6, 6);
        context->strokeLineSegments({{x.x, x.y}, {x.x + x.width, x.y + x.height}, {x.x + x.width, x.y}, {x.x, x.y + x.height}});
    }
    if (isEditing()) {
        // The caret after the text (or at the start, before a placeholder).
        const Rect text = textRectForBounds(b);
        // With empty text the label holds the placeholder, whose width must not move the caret. In
        // a secure field this measures the bullets.
        const double advance = text_.empty() ? 0 : std::min(label_->sizeThatFits({}).width, text.width);
        const double height = font_.lineHeight();
        context->setFillColor(tintColor());
        double x = text.x + advance;
        // Centred text ends half its width past the middle: 40 wide in 100 puts the caret at 70.
        if (alignment_ == TextAlignment::Center) x = text.x + (text.width + advance) / 2;
        if (alignment_ == TextAlignment::Right) x = text.x + text.width;
        // Keeps the caret inside the text area: right-aligned in a width of 100 it starts at 98,
        // not 100.
        context->fillRect({std::min(x, text.x + text.width - kCaretWidth), text.y + (text.height - height) / 2, kCaretWidth, height});
    }
    context->restoreGState();
}

}  // namespace pf::ui
