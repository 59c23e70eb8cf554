/*
 * Draws a column of axis numbers. rowTexts turns the start value, the step and the row spacing
 * into eleven strings, labelText styles each one for the column width, and drawRect places them on
 * evenly spaced rows. Nothing is kept between draws, so a redraw reads the fields as they are at
 * that moment.
 */
#include "Veltrano/shell/charts/HorizontalChartValueLabelView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/Format.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/text/TextLayout.h"

namespace app {

HorizontalChartValueLabelView::HorizontalChartValueLabelView(const pf::Rect& frame) : View(frame) {
    setBackgroundColor(pf::Color::clearColor());
    setOpaque(false);
}

std::vector<std::string> HorizontalChartValueLabelView::rowTexts() const {
    std::vector<std::string> rows(11);
    // Steps below 1 need two decimals, or neighbouring labels would round to the same number.
    const char* format = nominator_ < 1 ? "%1.2f" : "%1.0f";
    // A step count past any row count (or no number) labels the top row only.
    const double every = std::trunc(demonator_);
    // The fraction is cut off first, so 2.9 labels every second row. With 0 or a negative step the
    // countdown drops below 0 after the top row and never meets 0 again, so that row alone is
    // labelled.
    const long long step = std::isfinite(every) && std::abs(every) < 100 ? static_cast<long long>(every) : 100;
    // The value falls once per label, not once per row: from 100 by 10 on every 2nd row, rows 0, 2
    // and 4 read 100, 90 and 80.
    double value = from_;
    long long countdown = 0;
    for (std::string& row : rows) {
        if (countdown == 0) {
            row = pf::format(format, value);
            countdown = step;
            value -= nominator_;
        }
        --countdown;
    }
    return rows;
}

pf::AttributedString HorizontalChartValueLabelView::labelText(const std::string& text) const {
    constexpr double kFontSize = 9;
    constexpr double kSmallestFontSize = 5;
    pf::TextAttributes attributes;
    attributes.font = pf::Font::boldSystemFontOfSize(kFontSize);
    attributes.foregroundColor = pf::Color::whiteColor();
    pf::AttributedString string(text, attributes);
    // A label wider than the column (say "30.39" inHg in a narrow column) shrinks to fit it
    // rather than losing its first digits at the column's edge.
    const double room = bounds().width - 2;
    const double width = pf::TextLayout::boundingRect(string, {0, 0}).size().width;
    // Written as negated comparisons so that a NaN width or room also returns the text at full
    // size.
    if (!(width > room) || !(room > 0)) return string;
    // Rounded down to a quarter point: a 28 wide text in a room of 20 gives 6.43, so 6.25. The
    // lower limit of 5 wins over fitting, so a very long text can still be wider than the room.
    attributes.font = pf::Font::boldSystemFontOfSize(std::max(kSmallestFontSize, std::floor(kFontSize * room / width * 4) / 4));
    return pf::AttributedString(text, attributes);
}

void HorizontalChartValueLabelView::drawRect(const pf::Rect&) {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context) return;
    const pf::Rect area = bounds();
    // Eleven rows have ten gaps: a height of 220 with offsets of 10 puts them 20 apart.
    const double row = (area.height - offsetTop_ - offsetBottom_) / 10;
    const std::vector<std::string> texts = rowTexts();
    context->saveGState();
    context->setShouldAntialias(true);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].empty()) continue;
        const pf::AttributedString text = labelText(texts[i]);
        const pf::Size size = pf::TextLayout::boundingRect(text, {0, 0}).size();
        // Centres the text on its row line, so half of the top label reaches into the top offset.
        const double y = offsetTop_ + static_cast<double>(i) * row - size.height / 2;
        const double x = edge_ == 0 ? 1 : area.width - size.width - 1;
        context->drawTextAtPoint(text, {x, y});
    }
    context->restoreGState();
}

}  // namespace app
