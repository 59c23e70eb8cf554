/*
 * Draws a hosted graph into the current graphics context from a clear, non-opaque view; setting a
 * graph asks for a redraw, and without one nothing is drawn.
 */
#include "platform/plot/GraphHostingView.h"

#include "platform/graphics/GraphicsContext.h"

namespace pf::plot {

GraphHostingView::GraphHostingView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clearColor());
    setOpaque(false);
}

void GraphHostingView::setHostedGraph(std::shared_ptr<XYGraph> graph) {
    graph_ = std::move(graph);
    setNeedsDisplay();
}

void GraphHostingView::drawRect(const Rect&) {
    GraphicsContext* context = GraphicsContext::current();
    if (!context || !graph_) return;
    graph_->draw(*context);
}

}  // namespace pf::plot
