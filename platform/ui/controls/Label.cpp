#include "platform/ui/controls/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace pf::ui {
namespace {

// Without a minimum the text may shrink to a font of about a point, no further.
constexpr double kSmallestFontSize = 1;
// Steps of the search for the largest scale that fits: the answer is within 1/4096 of it.
constexpr int kShrinkSteps = 12;

// A tiny allowance so that a size computed in floating point does not gain a whole pixel.
constexpr double kPixelSlack = 1e-6;

}  // namespace

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void Label::setText(const std::string& text) {
    attributedText_ = AttributedString(text);
    attributed_ = false;
    setNeedsDisplay();
}

void Label::setAttributedText(AttributedString text) {
    attributedText_ = std::move(text);
    attributed_ = true;
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void Label::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
    numberOfLines_ = std::max(lines, 0);
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    adjustsFontSize_ = adjusts;
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor) {
    minimumScaleFactor_ = std::isfinite(factor) ? std::clamp(factor, 0.0, 1.0) : 0;
    setNeedsDisplay();
}

void Label::setShadowColor(const std::optional<Color>& color) {
    shadowColor_ = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(const Size& offset) {
    shadowOffset_ = offset;
    setNeedsDisplay();
}

AttributedString Label::styledText(double scale) const {
    AttributedString styled;
    const std::string& text = attributedText_.string();
    for (const AttributedString::Run& run : attributedText_.runs()) {
        TextAttributes attributes = run.attributes;
        const Font font = attributes.font.value_or(font_);
        attributes.font = font.fontWithSize(font.pointSize() * scale);
        if (!attributes.foregroundColor) attributes.foregroundColor = textColor_;
        styled.append(text.substr(run.start, run.length), attributes);
    }
    return styled;
}

TextLayout::Options Label::options(int lines) const { return {lines, lineBreakMode_, alignment_}; }

bool Label::fitsAt(double scale, const Size& box) const {
    return !TextLayout(styledText(scale), box, options(numberOfLines_)).isTruncated();
}

double Label::actualScaleFactor() const {
    if (!adjustsFontSize_ || attributedText_.empty()) return 1;
    const Rect b = bounds();
    // One line shrinks to the width; several to the bounds.
    const Size box{b.width, numberOfLines_ == 1 ? 0 : b.height};
    if (fitsAt(1, box)) return 1;
    const double floor = minimumScaleFactor_ > 0 ? minimumScaleFactor_
                                                 : std::min(1.0, kSmallestFontSize / std::max(font_.pointSize(), 1.0));
    if (!fitsAt(floor, box)) return floor;
    double fits = floor, tooLarge = 1;
    for (int step = 0; step < kShrinkSteps; ++step) {
        const double middle = (fits + tooLarge) / 2;
        (fitsAt(middle, box) ? fits : tooLarge) = middle;
    }
    return fits;
}

double Label::roundUp(double points) const {
    const double scale = contentScaleFactor();
    return std::ceil(points * scale - kPixelSlack) / scale;
}

double Label::roundToPixel(double points) const {
    const double scale = contentScaleFactor();
    return std::round(points * scale) / scale;
}

Rect Label::textRectForBounds(const Rect& bounds, int lines) const {
    const Size box{bounds.width, lines == 1 ? 0 : bounds.height};
    const TextLayout layout(styledText(actualScaleFactor()), box, options(lines));
    const Size size{roundUp(std::min(layout.size().width, bounds.width)), roundUp(layout.size().height)};
    return {bounds.x, roundToPixel(bounds.y + (bounds.height - size.height) / 2), size.width, size.height};
}

Size Label::sizeThatFits(const Size& size) const {
    if (attributedText_.empty()) return {0, 0};
    double width = 0;
    if (numberOfLines_ != 1) width = size.width > 0 ? size.width : preferredMaxLayoutWidth_;
    const TextLayout layout(styledText(1), {width, 0}, options(numberOfLines_));
    return {roundUp(layout.size().width), roundUp(layout.size().height)};
}

Size Label::intrinsicContentSize() const { return sizeThatFits({preferredMaxLayoutWidth_, 0}); }

void Label::drawRect(const Rect&) { drawTextInRect(bounds()); }

void Label::drawTextInRect(const Rect& rect) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context || attributedText_.empty()) return;
    const AttributedString text = styledText(actualScaleFactor());
    const Size box{rect.width, numberOfLines_ == 1 ? 0 : rect.height};
    const TextLayout::Options lines = options(numberOfLines_);
    const double height = roundUp(TextLayout(text, box, lines).size().height);
    const Rect area{rect.x, roundToPixel(rect.y + (rect.height - height) / 2), rect.width, height};
    if (shadowColor_) {
        AttributedString shadow;
        for (const AttributedString::Run& run : text.runs()) {
            TextAttributes attributes = run.attributes;
            attributes.foregroundColor = *shadowColor_;
            if (attributes.strokeColor) attributes.strokeColor = *shadowColor_;
            shadow.append(text.string().substr(run.start, run.length), attributes);
        }
        context->drawText(shadow, area.offsetBy(shadowOffset_.width, shadowOffset_.height), lines);
    }
    context->drawText(text, area, lines);
}

}  // namespace pf::ui
