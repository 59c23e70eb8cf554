/*
 * Builds text by appending pieces, each with its own attributes, and finds the attributes again by
 * byte offset. Runs are added in text order, without gaps, overlaps or empty runs, and the
 * lookup's binary search depends on that.
 */
#include "platform/graphics/text/AttributedString.h"

#include <algorithm>

namespace pf {

AttributedString::AttributedString(std::string text, TextAttributes attributes) {
    append(text, attributes);
}

void AttributedString::append(const std::string& text, const TextAttributes& attributes) {
    if (text.empty()) return;
    // The run must be recorded before the text grows, as the old size is its start.
    runs_.push_back({text_.size(), text.size(), attributes});
    text_ += text;
}

void AttributedString::applyDefaults(const TextAttributes& defaults) {
    for (Run& run : runs_) {
        TextAttributes& a = run.attributes;
        if (!a.font) a.font = defaults.font;
        if (!a.foregroundColor) a.foregroundColor = defaults.foregroundColor;
        if (!a.strokeColor) a.strokeColor = defaults.strokeColor;
        if (!a.paragraphStyle) a.paragraphStyle = defaults.paragraphStyle;
        // Zero stands for unset here, so a run cannot hold out for zero against a default that is
        // not zero.
        if (a.strokeWidth == 0) a.strokeWidth = defaults.strokeWidth;
        if (a.kern == 0) a.kern = defaults.kern;
    }
}

const AttributedString::Run* AttributedString::runAt(std::size_t offset) const {
    if (runs_.empty()) return nullptr;
    // Finds the first run starting after the offset; the one before it holds the byte. With runs
    // at 0 and 5, offset 4 gives the first and offset 5 the second.
    auto found = std::upper_bound(runs_.begin(), runs_.end(), offset,
                                  [](std::size_t value, const Run& run) { return value < run.start; });
    return found == runs_.begin() ? &runs_.front() : &*std::prev(found);
}

std::optional<ParagraphStyle> AttributedString::paragraphStyle() const {
    if (runs_.empty()) return std::nullopt;
    return runs_.front().attributes.paragraphStyle;
}

}  // namespace pf
