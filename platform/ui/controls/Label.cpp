#include "platform/ui/controls/Label.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/graphics/GraphicsContext.h"

namespace pf::ui {
namespace {

// Without a minimum the text may shrink to a font of about a point, no further.
constexpr double kSmallestFontSize = 1;
// Steps of the search for the largest scale that fits: the answer is within 1/4096 of it.
constexpr int kShrinkSteps = 12;

constexpr int kSteps = 1 << kShrinkSteps;
// How far from the width's estimate the step that fits is looked for before the halving search
// decides instead.
constexpr int kStepsNearEstimate = 4;

// A tiny allowance so that a size computed in floating point does not gain a whole pixel.
constexpr double kPixelSlack = 1e-6;

// The value the halving search tries at step `index` (1 to kSteps - 1 between `floor` and 1), bit
// for bit as the search computes it: so an answer found another way is the one it finds.
double stepValue(double floor, int index) {
    if (index <= 0) return floor;
    double fits = floor, tooLarge = 1;
    int low = 0, high = kSteps;
    for (int step = 0; step < kShrinkSteps; ++step) {
        const int middleIndex = (low + high) / 2;
        const double middle = (fits + tooLarge) / 2;
        if (middleIndex == index) return middle;
        if (index > middleIndex) {
            fits = middle;
            low = middleIndex;
        } else {
            tooLarge = middle;
            high = middleIndex;
        }
    }
    return fits;
}

// The largest of the steps between `floor` (kept even when it does not fit) and 1 (known not to
// fit) at which the text fits.
double halvingSearch(double floor, const std::function<bool(double)>& fits) {
    double fitting = floor;
    if (!fits(floor)) return floor;
    double tooLarge = 1;
    for (int step = 0; step < kShrinkSteps; ++step) {
        const double middle = (fitting + tooLarge) / 2;
        (fits(middle) ? fitting : tooLarge) = middle;
    }
    return fitting;
}

// The halving search's answer looked for next to `estimate`, the scale where the text's width
// meets the box; none when it lies further off. A line's width grows in proportion to its size
// (glyphs are placed unhinted), so this asks for two or three layouts instead of fourteen.
std::optional<double> searchNearEstimate(double floor, double estimate, const std::function<bool(double)>& fits) {
    if (!(estimate > 0) || !std::isfinite(estimate)) return std::nullopt;
    const double step = (1 - floor) / kSteps;
    int index = static_cast<int>(std::clamp(std::floor((estimate - floor) / step), 0.0, double(kSteps - 1)));
    const auto fitsAtStep = [&](int at) { return fits(stepValue(floor, at)); };
    // Step 0 is the floor, the answer whether or not it fits once step 1 does not.
    index = std::max(index, 1);
    if (fitsAtStep(index)) {
        for (int tried = 0; tried < kStepsNearEstimate; ++tried) {
            if (index + 1 >= kSteps || !fitsAtStep(index + 1)) return stepValue(floor, index);
            ++index;
        }
        return std::nullopt;
    }
    for (int tried = 0; tried < kStepsNearEstimate; ++tried) {
        if (index == 1) return floor;
        --index;
        if (fitsAtStep(index)) return stepValue(floor, index);
    }
    return std::nullopt;
}

// Whether the text's width at another size is its width at this one scaled: one paragraph, no
// letter spacing (which stays as it is when the font shrinks).
bool widthScalesWithFont(const AttributedString& text) {
    for (const AttributedString::Run& run : text.runs()) {
        if (run.attributes.kern != 0) return false;
    }
    const std::string& string = text.string();
    for (const std::string_view breaking : {"\n", "\r", "\v", "\f", "\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9"}) {
        if (string.find(breaking) != std::string::npos) return false;
    }
    return true;
}

// Whether a box's side limits the text, as the text layout reads it.
bool boundedSide(double side) { return side > 0 && std::isfinite(side); }

}  // namespace

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
}

void Label::textChanged() {
    kept_.clear();
    keptScale_.reset();
    setNeedsDisplay();
}

void Label::setText(const std::string& text) {
    if (!attributed_ && text == attributedText_.string()) {
        setNeedsDisplay();
        return;
    }
    attributedText_ = AttributedString(text);
    attributed_ = false;
    textChanged();
}

void Label::setAttributedText(AttributedString text) {
    attributedText_ = std::move(text);
    attributed_ = true;
    textChanged();
}

void Label::setFont(const Font& font) {
    font_ = font;
    textChanged();
}

void Label::setTextColor(const Color& color) {
    textColor_ = color;
    textChanged();
}

void Label::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    textChanged();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    textChanged();
}

void Label::setNumberOfLines(int lines) {
    numberOfLines_ = std::max(lines, 0);
    textChanged();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    adjustsFontSize_ = adjusts;
    textChanged();
}

void Label::setMinimumScaleFactor(double factor) {
    minimumScaleFactor_ = std::isfinite(factor) ? std::clamp(factor, 0.0, 1.0) : 0;
    textChanged();
}

void Label::setShadowColor(const std::optional<Color>& color) {
    shadowColor_ = color;
    textChanged();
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

AttributedString Label::shadowText(const AttributedString& text) const {
    AttributedString shadow;
    for (const AttributedString::Run& run : text.runs()) {
        TextAttributes attributes = run.attributes;
        attributes.foregroundColor = *shadowColor_;
        if (attributes.strokeColor) attributes.strokeColor = *shadowColor_;
        shadow.append(text.string().substr(run.start, run.length), attributes);
    }
    return shadow;
}

TextLayout::Options Label::options(int lines) const { return {lines, lineBreakMode_, alignment_}; }

std::shared_ptr<const TextLayout> Label::layoutFor(const Size& box, int lines, double scale, bool shadow) const {
    const TextLayout::Options wanted = options(lines);
    const std::thread::id thread = std::this_thread::get_id();
    const auto alike = [&](const KeptLayout& kept) {
        return kept.scale == scale && kept.shadow == shadow && kept.thread == thread &&
               kept.options.numberOfLines == wanted.numberOfLines && kept.options.lineBreakMode == wanted.lineBreakMode &&
               kept.options.alignment == wanted.alignment;
    };
    const auto same = [&](const KeptLayout& kept) { return alike(kept) && kept.box.width == box.width; };
    for (const KeptLayout& kept : kept_) {
        if (same(kept) && kept.box.height == box.height) return kept.layout;
    }
    // A box as wide but of bounded height holds the same lines as one of any height when all of
    // them fit in it, none cut (the layout keeps every line whose bottom lies within the height):
    // a label measured for its fitting height draws with the measured layout.
    for (const KeptLayout& kept : kept_) {
        if (same(kept) && !boundedSide(kept.box.height) && boundedSide(box.height) && !kept.layout->isTruncated() &&
            kept.layout->size().height <= box.height + 1e-6) {
            return kept.layout;
        }
    }
    // A text measured without a width holds the same lines in any box that fits them: a label
    // sized to fit, then drawn in wider bounds, keeps its measured lines.
    std::shared_ptr<const TextLayout> layout;
    for (const KeptLayout& kept : kept_) {
        if (!alike(kept)) continue;
        if (std::optional<TextLayout> moved = kept.layout->inBox(box)) {
            layout = std::make_shared<const TextLayout>(std::move(*moved));
            break;
        }
    }
    if (!layout) {
        const AttributedString styled = styledText(scale);
        layout = std::make_shared<const TextLayout>(shadow ? shadowText(styled) : styled, box, wanted);
    }
    if (kept_.size() >= kKeptLayouts) kept_.erase(kept_.begin());
    kept_.push_back({box, wanted, scale, shadow, thread, layout});
    return layout;
}

bool Label::looksLike(const Label& other) const {
    return !attributed_ && !other.attributed_ && !shadowColor_ && !other.shadowColor_ &&
           attributedText_.string() == other.attributedText_.string() && font_ == other.font_ &&
           textColor_ == other.textColor_;
}

void Label::shareLayoutsOf(const Label& other) {
    if (&other == this || !looksLike(other)) return;
    for (const KeptLayout& offered : other.kept_) {
        const bool known = std::any_of(kept_.begin(), kept_.end(), [&](const KeptLayout& kept) {
            return kept.layout == offered.layout;
        });
        if (known) continue;
        if (kept_.size() >= kKeptLayouts) kept_.erase(kept_.begin());
        kept_.push_back(offered);
    }
}

bool Label::fitsAt(double scale, const Size& box) const {
    return !TextLayout(styledText(scale), box, options(numberOfLines_)).isTruncated();
}

double Label::actualScaleFactor() const {
    if (!adjustsFontSize_ || attributedText_.empty()) return 1;
    const Rect b = bounds();
    // One line shrinks to the width; several to the bounds.
    const Size box{b.width, numberOfLines_ == 1 ? 0 : b.height};
    if (keptScale_ && keptScale_->first == box) return keptScale_->second;
    if (!layoutFor(box, numberOfLines_, 1)->isTruncated()) return 1;
    const double floor = minimumScaleFactor_ > 0 ? minimumScaleFactor_
                                                 : std::min(1.0, kSmallestFontSize / std::max(font_.pointSize(), 1.0));
    const std::function<bool(double)> fits = [&](double scale) { return fitsAt(scale, box); };
    std::optional<double> found;
    if (numberOfLines_ == 1 && floor < 1 && widthScalesWithFont(attributedText_)) {
        const double natural = TextLayout(styledText(1), {0, 0}, options(1)).size().width;
        found = searchNearEstimate(floor, box.width / natural, fits);
    }
    const double scale = found ? *found : halvingSearch(floor, fits);
    keptScale_ = {box, scale};
    return scale;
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
    const Size laid = layoutFor(box, lines, actualScaleFactor())->size();
    const Size size{roundUp(std::min(laid.width, bounds.width)), roundUp(laid.height)};
    return {bounds.x, roundToPixel(bounds.y + (bounds.height - size.height) / 2), size.width, size.height};
}

Size Label::sizeThatFits(const Size& size) const {
    if (attributedText_.empty()) return {0, 0};
    double width = 0;
    if (numberOfLines_ != 1) width = size.width > 0 ? size.width : preferredMaxLayoutWidth_;
    const Size laid = layoutFor({width, 0}, numberOfLines_, 1)->size();
    return {roundUp(laid.width), roundUp(laid.height)};
}

Size Label::intrinsicContentSize() const { return sizeThatFits({preferredMaxLayoutWidth_, 0}); }

void Label::drawRect(const Rect&) { drawTextInRect(bounds()); }

void Label::drawTextInRect(const Rect& rect) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context || attributedText_.empty()) return;
    // The layout that measures the text also draws it: the lines are the same in the box that
    // fits them.
    const double scale = actualScaleFactor();
    const Size box{rect.width, numberOfLines_ == 1 ? 0 : rect.height};
    const std::shared_ptr<const TextLayout> layout = layoutFor(box, numberOfLines_, scale);
    const double height = roundUp(layout->size().height);
    const Point origin{rect.x, roundToPixel(rect.y + (rect.height - height) / 2)};
    if (shadowColor_) {
        context->drawTextLayout(*layoutFor(box, numberOfLines_, scale, true),
                                {origin.x + shadowOffset_.width, origin.y + shadowOffset_.height});
    }
    context->drawTextLayout(*layout, origin);
}

}  // namespace pf::ui
