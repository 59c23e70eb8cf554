#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/text/Font.h"
#include "platform/graphics/text/ParagraphStyle.h"

namespace pf {

// What a run of text looks like. Unset attributes take the drawer's defaults (the system font of
// 12 points, black). The stroke width is a percentage of the font size: positive strokes the
// letters only, negative fills them and strokes their outline (in the stroke colour, else the
// foreground colour). Kern adds points between characters.
struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<Color> strokeColor;
    double strokeWidth = 0;
    double kern = 0;
    std::optional<ParagraphStyle> paragraphStyle;
};

// UTF-8 text in runs of attributes. The paragraph style of the first run stands for the whole text.
class AttributedString {
public:
    struct Run {
        std::size_t start;   // byte offset
        std::size_t length;  // bytes
        TextAttributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, TextAttributes attributes = {});

    void append(const std::string& text, const TextAttributes& attributes = {});
    // Sets attributes that the runs leave unset.
    void applyDefaults(const TextAttributes& defaults);

    const std::string& string() const { return text_; }
    const std::vector<Run>& runs() const { return runs_; }
    bool empty() const { return text_.empty(); }
    // The run holding the byte at `offset` (the last run past the end); null for empty text.
    const Run* runAt(std::size_t offset) const;
    std::optional<ParagraphStyle> paragraphStyle() const;

private:
    std::string text_;
    std::vector<Run> runs_;
};

}  // namespace pf
