/*
 * Measures a one-line text at its full and its shrunk size and draws it lower by the distance
 * between the two baselines.
 */
#include "Veltrano/wind/charts/views/BaselineLabel.h"

#include "platform/graphics/text/TextLayout.h"

namespace app {
namespace {

struct Line {
    double height;
    double baseline;
};

Line lineOf(const std::string& text, const pf::Font& font) {
    pf::TextAttributes attributes;
    attributes.font = font;
    const pf::TextLayout layout(pf::AttributedString(text, attributes), {0, 0}, {.numberOfLines = 1});
    return {layout.size().height, layout.firstBaseline()};
}

}  // namespace

double BaselineLabel::baselineShift() const {
    const double scale = actualScaleFactor();
    // The negated comparison also sends a scale that is not a number to 0.
    if (numberOfLines() != 1 || text().empty() || !(scale < 1)) return 0;
    const Line full = lineOf(text(), font());
    const Line shrunk = lineOf(text(), font().fontWithSize(font().pointSize() * scale));
    // Both centred in the same height: the shrunk line's baseline moved onto the full one's.
    return (shrunk.height - full.height) / 2 + full.baseline - shrunk.baseline;
}

void BaselineLabel::drawTextInRect(const pf::Rect& rect) {
    Label::drawTextInRect({rect.x, rect.y + baselineShift(), rect.width, rect.height});
}

}  // namespace app
