#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/graphics/text/ParagraphStyle.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace pf {

// How text fills a box (kept outside TextLayout so that it can default arguments inside it).
struct TextLayoutOptions {
    int numberOfLines = 0;  // 0: as many as the height allows
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    TextAlignment alignment = TextAlignment::Natural;
};

// Text shaped, wrapped and cut by Pango into a box: the one text engine behind measuring and
// drawing. A box side of 0 or infinity is unbounded. Lines fill the box from its top; the lines
// that do not fit the height or the line limit are dropped, and in the truncating modes the last
// line shown ends in an ellipsis instead. Sizes are Pango's logical extents, unrounded.
// A layout is shaped with the font map of the thread that makes it (Pango's font maps serve one
// thread each): keep it on that thread, or hand it over whole, never use it on two at once.
class TextLayout {
public:
    using Options = TextLayoutOptions;
    // The paragraph style of the text, where it has one, over `fallback`.
    static Options optionsFor(const AttributedString& text, Options fallback = {});

    // Unset fonts are the system font of 12 points.
    TextLayout(const AttributedString& text, const Size& box, const Options& options);
    ~TextLayout();
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The size of the lines shown: the widest line, the lines' total height.
    Size size() const { return size_; }
    int lineCount() const { return lines_; }
    // Whether lines were dropped, a line was ellipsized, or a single clipped line is wider than the box.
    bool isTruncated() const { return truncated_; }
    // From the top of the first line.
    double firstBaseline() const { return firstBaseline_; }

    // Draws the lines with the box's top-left corner at `origin` in the context's user space (y
    // pointing down), each aligned within the box's width (the text's own width when unbounded).
    // Runs take their colours and strokes; unset colours are black. `alpha` multiplies every colour.
    void draw(cairo_t* cairo, const Point& origin, double alpha = 1) const;
    // The first line only, its baseline's left end at the context's current point.
    void drawFirstLineAtCurrentPoint(cairo_t* cairo, bool fill, bool stroke) const;

    // The same lines for another box, sharing what Pango laid out, where laying the text out in
    // that box would give them again: this layout unbounded in width and nothing of it cut, its
    // widest line within the box's width (so nothing wraps or is ellipsized) and its lines within
    // the box's height. Lines are aligned in the new box. Only for the same options; none otherwise.
    std::optional<TextLayout> inBox(const Size& box) const;

    // The size of `text` drawn into `constraint`: the platform's bounding rectangle, at the origin.
    static Rect boundingRect(const AttributedString& text, const Size& constraint, const Options& options = {});

private:
    TextLayout(const TextLayout& laidOut, const Size& box);
    void layOut(const Options& options);
    void measure();

    AttributedString text_;
    Size box_;
    struct LayoutRelease {
        void operator()(PangoLayout* layout) const;
    };
    std::unique_ptr<PangoLayout, LayoutRelease> layout_;
    TextAlignment alignment_ = TextAlignment::Natural;
    int lines_ = 0;
    bool truncated_ = false;
    Size size_{};
    double firstBaseline_ = 0;
};

}  // namespace pf
