#pragma once

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/graphics/text/Font.h"
#include "platform/graphics/text/ParagraphStyle.h"
#include "platform/graphics/text/TextLayout.h"
#include "platform/ui/view/View.h"

namespace pf::ui {

// A view of read-only text: plain text in the label's font, colour and alignment, or attributed
// runs (whose unset attributes the label fills in). The text is laid out by the text engine and
// centred vertically in the bounds; it wraps when more than one line is allowed and the last line
// shown is cut by the line-break mode. With adjustsFontSizeToFitWidth it shrinks to the largest
// scale down to minimumScaleFactor at which it fits (a factor of 0 sets no lower limit), then
// truncates. Sizes (sizeThatFits) are the text's extents rounded up to the pixel grid of the
// label's scale. Labels take no touches.
class Label : public View {
public:
    explicit Label(const Rect& frame = {});

    const std::string& text() const { return attributedText_.string(); }
    void setText(const std::string& text);
    const AttributedString& attributedText() const { return attributedText_; }
    void setAttributedText(AttributedString text);

    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    // 0: as many lines as the bounds hold.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor);
    // A copy of the text in this colour behind it at the offset.
    const std::optional<Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(const std::optional<Color>& color);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(const Size& offset);
    // The widest a multi-line label wraps at when sized without a width; 0: none.
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width) { preferredMaxLayoutWidth_ = width; }

    // The factor the font is drawn at in the current bounds: 1 unless the text shrinks to fit.
    double actualScaleFactor() const;
    // Where the text is drawn in `bounds` with at most `lines` lines (0: any), rounded up to pixels.
    Rect textRectForBounds(const Rect& bounds, int lines) const;
    Size intrinsicContentSize() const;

    Size sizeThatFits(const Size& size) const override;
    void drawRect(const Rect& rect) override;
    // Draws the text into `rect`; subclasses may move or restyle it.
    virtual void drawTextInRect(const Rect& rect);

    // Keeps the layouts `other` holds when both show the same plain text in the same style, so a
    // label showing a text measured on another (a prototype cell's) draws it without laying it
    // out again. Anything else leaves this label as it was.
    void shareLayoutsOf(const Label& other);

private:
    // Text laid out for one box, kept until the text or how it looks changes: layout passes and
    // drawing ask for the same boxes again and again. Kept per thread that made it, as the text
    // engine's contexts serve one thread each.
    static constexpr std::size_t kKeptLayouts = 4;
    struct KeptLayout {
        Size box;
        TextLayout::Options options;
        double scale;
        bool shadow;
        std::thread::id thread;
        std::shared_ptr<const TextLayout> layout;
    };
    std::shared_ptr<const TextLayout> layoutFor(const Size& box, int lines, double scale, bool shadow = false) const;
    // Drops what was kept of the text's layout and asks for the label to be drawn again.
    void textChanged();

    bool looksLike(const Label& other) const;
    AttributedString styledText(double scale) const;
    AttributedString shadowText(const AttributedString& text) const;
    TextLayout::Options options(int lines) const;
    bool fitsAt(double scale, const Size& box) const;
    double roundUp(double points) const;
    double roundToPixel(double points) const;

    AttributedString attributedText_;
    bool attributed_ = false;
    Font font_ = Font::systemFontOfSize(17);
    Color textColor_{0, 0, 0, 1};
    TextAlignment alignment_ = TextAlignment::Natural;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    int numberOfLines_ = 1;
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -1};
    double preferredMaxLayoutWidth_ = 0;
    mutable std::vector<KeptLayout> kept_;
    // The scale found for the last bounds size that shrank the text.
    mutable std::optional<std::pair<Size, double>> keptScale_;
};

}  // namespace pf::ui
