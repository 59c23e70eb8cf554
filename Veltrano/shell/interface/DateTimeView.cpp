/*
 * Draws two texts on one line, the second starting where the first ended. The setters store a text
 * and ask for a redraw only if it differs, so setting the same time repeatedly costs no drawing.
 */
#include "Veltrano/shell/interface/DateTimeView.h"

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/TextFitting.h"
#include "platform/graphics/GraphicsContext.h"

namespace app {

DateTimeView::DateTimeView(const pf::Rect& frame) : View(frame) { setBackgroundColor(std::nullopt); }

void DateTimeView::setDate(const std::string& date) {
    if (date == date_) return;
    date_ = date;
    setNeedsDisplay();
}

void DateTimeView::setTime(const std::string& time) {
    if (time == time_) return;
    time_ = time;
    setNeedsDisplay();
}

// Only the date is measured for fitting; the time follows in the same size, whatever room is left.
double DateTimeView::fontForText(const std::string& text, const pf::Rect& rect) {
    return TextFitting::fontSizeForText(text, rect, kFontSize, pf::Font::Weight::Regular);
}

void DateTimeView::drawRect(const pf::Rect& rect) {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context) return;
    const pf::Font font = pf::Font::systemFontOfSize(fontForText(date_, rect));
    // Mirrors the glyphs vertically so that they stand upright while y grows downward.
    context->setTextMatrix(pf::AffineTransform::scale(1, -1));
    context->setFont(font);
    // The line's top sits on the view's top edge.
    const double baseline = TextFitting::baselineOf(font);
    context->setFillColor(pf::Color::whiteColor());
    context->setTextPosition(0, baseline);
    context->showText(date_);
    // Read right after the date is shown, when the text position is at its end: 80 plus a space of
    // 4 starts the time at 84. With an empty date the time still starts one space in.
    const double timeX = context->textPosition().x + TextFitting::sizeOfText(" ", font).width;
    context->setFillColor(Colors::ovYellow());
    context->setTextPosition(timeX, baseline);
    context->showText(time_);
}

}  // namespace app
