#pragma once

#include <memory>

#include "platform/plot/XYGraph.h"
#include "platform/ui/view/View.h"

namespace pf::plot {

// A view that draws the graph it hosts, laid over the view's bounds.
class GraphHostingView : public pf::ui::View {
public:
    explicit GraphHostingView(const Rect& frame = {});

    const std::shared_ptr<XYGraph>& hostedGraph() const { return graph_; }
    void setHostedGraph(std::shared_ptr<XYGraph> graph);
    void drawRect(const Rect& rect) override;

private:
    std::shared_ptr<XYGraph> graph_;
};

}  // namespace pf::plot
