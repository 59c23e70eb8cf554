#pragma once

namespace pf {

// Where lines stand between the edges of their box. Natural is left for the left-to-right
// languages the system shows.
enum class TextAlignment { Left, Center, Right, Justified, Natural };

// How text that does not fit is cut. The wrapping modes break lines (at words, or anywhere); the
// others keep one line per paragraph in a single-line box and, in a box of several lines, wrap at
// words and cut only the last line shown: clipped, or truncated with an ellipsis at its head,
// middle or tail.
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    // Extra points between lines.
    double lineSpacing = 0;

    bool operator==(const ParagraphStyle&) const = default;
};

}  // namespace pf
