/*
 * Draws the four hour captions of each day column as one transparent strip, using the day count
 * and column width set beforehand.
 */
#include "Veltrano/wind/graph/HorizontalChartWeekdayLabelView.h"

#include <algorithm>

#include "platform/graphics/GraphicsContext.h"

namespace app {

HorizontalChartWeekdayLabelView::HorizontalChartWeekdayLabelView(const pf::Rect& frame) : View(frame) {
    setBackgroundColor(pf::Color::clearColor());
    setOpaque(false);
}

void HorizontalChartWeekdayLabelView::drawRect(const pf::Rect&) {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    // Without a current graphics context there is nothing to draw into.
    if (!context) return;
    pf::TextAttributes attributes;
    attributes.font = pf::Font::boldSystemFontOfSize(9);
    attributes.foregroundColor = pf::Color::whiteColor();
    static const char* const kHours[] = {"00", "06", "12", "18"};
    context->saveGState();
    context->setShouldAntialias(true);
    const double quarter = dayWidth_ / 4;
    // Columns past what any screen holds are never drawn.
    const long long days = std::clamp<long long>(numberDays_, 0, 400);
    for (long long day = 0; day < days; ++day) {
        // Columns are one point further apart than they are wide, matching the plot's layout. At
        // width 101, day 1 starts at 102 and its "06" stands at 102 + 25.25 + 2 = 129.25.
        const double x0 = static_cast<double>(day) * (dayWidth_ + 1);
        for (int i = 0; i < 4; ++i) {
            context->drawTextAtPoint(pf::AttributedString(kHours[i], attributes), {x0 + i * quarter + 2, 1});
        }
    }
    context->restoreGState();
}

}  // namespace app
