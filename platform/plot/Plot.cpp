/*
 * Turns data source records into view points and draws them as lines or bars. Both draw methods
 * start from drawing, which fills in identifier, title and color, take their positions from
 * points, and return the shapes they drew. The data source is held weakly: once it is gone, points
 * gives an empty list and no shape is drawn.
 */
#include "platform/plot/Plot.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/plot/XYGraph.h"

namespace pf::plot {

std::vector<std::optional<Point>> Plot::points(const XYGraph& graph) const {
    std::vector<std::optional<Point>> found;
    const std::shared_ptr<PlotDataSource> source = dataSource_.lock();
    if (!source) return found;
    const std::size_t count = source->numberOfRecordsForPlot(*this);
    found.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<double> x = source->numberForPlot(*this, PlotDataSource::X, i);
        const std::optional<double> y = source->numberForPlot(*this, PlotDataSource::Y, i);
        // A record without x or y, or one the graph gives no point for, keeps its place as an
        // empty entry, which ScatterPlot uses to break the line.
        found.push_back(x && y ? graph.viewPoint(*x, *y) : std::nullopt);
    }
    return found;
}

PlotDrawing Plot::drawing() const {
    PlotDrawing drawing;
    drawing.identifier = identifier_;
    drawing.title = title_;
    drawing.color = swatchColor();
    return drawing;
}

PlotDrawing ScatterPlot::draw(GraphicsContext& context, const XYGraph& graph) const {
    PlotDrawing drawing = this->drawing();
    std::vector<Point> run;
    auto finishRun = [&] {
        // For points a, b, a gap, then c, the line from a to b is kept and c, with nothing to
        // join, is dropped.
        if (run.size() >= 2) drawing.lines.push_back(run);
        run.clear();
    };
    for (const std::optional<Point>& point : points(graph)) {
        if (point) run.push_back(*point);
        else finishRun();
    }
    // The last run has no gap after it to close it.
    finishRun();
    context.setStrokeColor(lineStyle_.color);
    context.setLineWidth(lineStyle_.width);
    context.setLineJoin(GraphicsContext::LineJoin::Round);
    for (const std::vector<Point>& line : drawing.lines) {
        context.beginPath();
        context.moveTo(line.front().x, line.front().y);
        for (std::size_t i = 1; i < line.size(); ++i) context.addLineTo(line[i].x, line[i].y);
        context.strokePath();
    }
    return drawing;
}

PlotDrawing BarPlot::draw(GraphicsContext& context, const XYGraph& graph) const {
    PlotDrawing drawing = this->drawing();
    const Rect area = graph.plotArea();
    const double bottom = area.y + area.height;
    for (const std::optional<Point>& point : points(graph)) {
        if (!point) continue;
        // A point below the plot area is clamped to its bottom edge: with bottom at 200, y 150
        // gives a bar 50 high and y 230 one of height 0, never a negative height.
        const double top = std::min(point->y, bottom);
        drawing.bars.push_back({point->x - barWidth_ / 2, top, barWidth_, bottom - top});
    }
    for (const Rect& bar : drawing.bars) {
        context.setFillColor(fill_);
        context.fillRect(bar);
        if (outline_.width > 0) {
            context.setStrokeColor(outline_.color);
            context.strokeRectWithWidth(bar, outline_.width);
        }
    }
    return drawing;
}

}  // namespace pf::plot
