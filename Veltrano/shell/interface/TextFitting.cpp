/*
 * Measures text by laying it out as a single clipped line, and finds a font size by repeating that
 * measurement at sizes one point apart.
 */
#include "Veltrano/shell/interface/TextFitting.h"

#include "platform/graphics/text/TextLayout.h"

namespace app {
namespace {

pf::TextLayout lineOf(const std::string& text, const pf::Font& font) {
    pf::TextAttributes attributes;
    attributes.font = font;
    return pf::TextLayout(pf::AttributedString(text, attributes), {}, pf::TextLayout::Options{1, pf::LineBreakMode::Clip});
}

}  // namespace

double TextFitting::fontSizeForText(const std::string& text, const pf::Rect& rect, double start, pf::Font::Weight weight) {
    for (int step = 0; step < kTries; ++step) {
        const double size = start - step;
        const pf::Size measured = sizeOfText(text, pf::Font::systemFontOfSize(size, weight));
        if (measured.width <= rect.width && measured.height <= rect.height) return size;
    }
    // With a start of 17 the loop measures at 17, 16, 15, 14 and 13; the 12 returned here has not
    // been measured.
    return start - kTries;
}

pf::Size TextFitting::sizeOfText(const std::string& text, const pf::Font& font) { return lineOf(text, font).size(); }

double TextFitting::baselineOf(const pf::Font& font) { return lineOf("Ag", font).firstBaseline(); }

}  // namespace app
