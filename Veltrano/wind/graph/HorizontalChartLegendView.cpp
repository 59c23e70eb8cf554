/*
 * Draws a translucent box with one row for each series of the plot view it was given. Every
 * drawing looks the view's identifiers up in its data again, measures the names to size the box,
 * then draws dot and name row by row in the plot's order. Identifiers without a series get no row.
 */
#include "Veltrano/wind/graph/HorizontalChartLegendView.h"

#include <algorithm>
#include <vector>

#include "Veltrano/wind/graph/HorizontalChartGraphView.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/text/TextLayout.h"

namespace app {

HorizontalChartLegendView::HorizontalChartLegendView(const pf::Rect& frame) : View(frame) {
    setBackgroundColor(pf::Color::clearColor());
    setOpaque(false);
    setUserInteractionEnabled(false);
}

void HorizontalChartLegendView::drawRect(const pf::Rect&) {
    pf::GraphicsContext* context = pf::GraphicsContext::current();
    if (!context) return;
    std::vector<const Graph*> series;
    if (graphview_ && graphview_->graphdata()) {
        for (const long long identifier : graphview_->graphs()) {
            if (const Graph* graph = graphview_->graphdata()->getGraph(identifier)) series.push_back(graph);
        }
    }
    pf::TextAttributes attributes;
    attributes.font = pf::Font::systemFontOfSize(13);
    attributes.foregroundColor = pf::Color::whiteColor();
    attributes.paragraphStyle = pf::ParagraphStyle{.alignment = pf::TextAlignment::Left,
                                                   .lineBreakMode = pf::LineBreakMode::TruncateTail};
    // The widest name decides the width of the box, so all names are measured before anything is
    // drawn.
    double widest = 0;
    for (const Graph* graph : series) {
        pf::TextAttributes measure;
        measure.font = attributes.font;
        widest = std::max(widest, pf::TextLayout::boundingRect(pf::AttributedString(graph->name(), measure), {0, 0}).width);
    }
    const pf::Rect area = bounds();
    context->saveGState();
    context->setShouldAntialias(true);
    context->setTextDrawingMode(pf::GraphicsContext::TextDrawingMode::Fill);
    context->setLineWidth(1);
    // Rows are 20 high, with 10 spare above and below: two series give 60. Names start at 25, so
    // in bounds starting at 0 the extra 35 leaves 12 to the right of the widest name.
    const pf::Rect box{area.x + 2, area.y, widest + 35, 20.0 * static_cast<double>(series.size()) + 20};
    context->setFillColor(pf::Color(0, 0, 0, 0.3));
    context->beginPath();
    context->addPath(pf::Path::roundedRect(box, 5));
    context->fillPath();
    for (std::size_t i = 0; i < series.size(); ++i) {
        const double y = 10 + 20 * static_cast<double>(i);
        const pf::Rect dot{10, y + 4, 10, 10};
        context->setFillColor(series[i]->color());
        context->fillEllipse(dot);
        context->setStrokeColor(pf::Color::whiteColor());
        context->strokeEllipse(dot);
        // The rectangle is as large as the view; the limit of one line keeps a long name out of
        // the next row.
        const pf::Rect text{25, y, area.width, area.height};
        context->drawText(pf::AttributedString(series[i]->name(), attributes), text,
                          {.numberOfLines = 1, .lineBreakMode = pf::LineBreakMode::TruncateTail, .alignment = pf::TextAlignment::Left});
    }
    context->restoreGState();
}

}  // namespace app
