#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/EdgeInsets.h"
#include "platform/graphics/Rect.h"
#include "platform/plot/Legend.h"
#include "platform/plot/Plot.h"
#include "platform/plot/XYAxis.h"

namespace pf {
class GraphicsContext;
}

namespace pf::plot {

// What a graph drew last, for tests: the labels' texts in drawing order, the grid lines' heights,
// each plot's drawing and the legend's frame (none when hidden).
struct GraphDrawing {
    std::vector<std::string> labels;
    std::vector<double> gridLines;
    std::vector<PlotDrawing> plots;
    std::optional<Rect> legendFrame;
};

// An XY graph: the plot area inside the graph's paddings and its own, the x and y ranges mapped
// onto it (y grows upwards), the two axes, the plots in drawing order and an optional legend.
class XYGraph {
public:
    explicit XYGraph(const Rect& bounds) : bounds_(bounds) {}

    const Rect& bounds() const { return bounds_; }
    void setBounds(const Rect& bounds) { bounds_ = bounds; }
    const EdgeInsets& paddings() const { return paddings_; }
    void setPaddings(const EdgeInsets& paddings) { paddings_ = paddings; }
    const EdgeInsets& plotAreaPaddings() const { return plotAreaPaddings_; }
    void setPlotAreaPaddings(const EdgeInsets& paddings) { plotAreaPaddings_ = paddings; }
    const PlotRange& xRange() const { return xRange_; }
    void setXRange(const PlotRange& range) { xRange_ = range; }
    const PlotRange& yRange() const { return yRange_; }
    void setYRange(const PlotRange& range) { yRange_ = range; }
    XYAxis& xAxis() { return xAxis_; }
    XYAxis& yAxis() { return yAxis_; }

    void addPlot(std::shared_ptr<Plot> plot) { plots_.push_back(std::move(plot)); }
    void removeAllPlots() { plots_.clear(); }
    const std::vector<std::shared_ptr<Plot>>& allPlots() const { return plots_; }
    void setLegend(std::optional<Legend> legend) { legend_ = std::move(legend); }
    std::optional<Legend>& legend() { return legend_; }

    // The plot area in the graph's coordinates.
    Rect plotArea() const;
    // A data point in the graph's coordinates; none for values that are not finite or a range of
    // no length.
    std::optional<Point> viewPoint(double x, double y) const;

    void draw(GraphicsContext& context);
    const GraphDrawing& lastDrawing() const { return drawing_; }

private:
    void drawGrid(GraphicsContext& context);
    void drawLabels(GraphicsContext& context);
    void drawLabel(GraphicsContext& context, const std::string& text, const Point& at, const TextStyle& style,
                   bool centred);
    void drawLegend(GraphicsContext& context);

    Rect bounds_;
    EdgeInsets paddings_{20, 20, 20, 20};
    EdgeInsets plotAreaPaddings_;
    PlotRange xRange_;
    PlotRange yRange_;
    XYAxis xAxis_;
    XYAxis yAxis_;
    std::vector<std::shared_ptr<Plot>> plots_;
    std::optional<Legend> legend_;
    GraphDrawing drawing_;
};

}  // namespace pf::plot
