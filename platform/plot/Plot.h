#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/graphics/Rect.h"
#include "platform/plot/PlotDataSource.h"
#include "platform/plot/PlotStyle.h"

namespace pf {
class GraphicsContext;
}

namespace pf::plot {

class XYGraph;

// What one plot drew, for tests: its polylines (one per unbroken run of points) or its bars.
struct PlotDrawing {
    pf::Value identifier;
    std::string title;
    Color color = Color::clearColor();
    std::vector<std::vector<Point>> lines;
    std::vector<Rect> bars;
};

// One data series of a graph, identified by a value and titled for the legend; its records come
// from a data source it holds weakly (a source gone draws nothing).
class Plot {
public:
    virtual ~Plot() = default;

    const pf::Value& identifier() const { return identifier_; }
    void setIdentifier(pf::Value identifier) { identifier_ = std::move(identifier); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    void setDataSource(std::weak_ptr<PlotDataSource> source) { dataSource_ = std::move(source); }
    // The colour the legend's swatch shows.
    virtual Color swatchColor() const = 0;

    virtual PlotDrawing draw(GraphicsContext& context, const XYGraph& graph) const = 0;

protected:
    // The records as view points; none where a number is missing.
    std::vector<std::optional<Point>> points(const XYGraph& graph) const;
    PlotDrawing drawing() const;

private:
    pf::Value identifier_;
    std::string title_;
    std::weak_ptr<PlotDataSource> dataSource_;
};

// Points joined by straight lines.
class ScatterPlot : public Plot {
public:
    const LineStyle& dataLineStyle() const { return lineStyle_; }
    void setDataLineStyle(const LineStyle& style) { lineStyle_ = style; }
    Color swatchColor() const override { return lineStyle_.color; }
    PlotDrawing draw(GraphicsContext& context, const XYGraph& graph) const override;

private:
    LineStyle lineStyle_;
};

// Bars from the bottom of the value range up to each record, `barWidth` points wide, centred on
// the record's position.
class BarPlot : public Plot {
public:
    double barWidth() const { return barWidth_; }
    void setBarWidth(double width) { barWidth_ = width; }
    const LineStyle& lineStyle() const { return outline_; }
    void setLineStyle(const LineStyle& style) { outline_ = style; }
    Color fill() const { return fill_; }
    void setFill(const Color& fill) { fill_ = fill; }
    Color swatchColor() const override { return fill_; }
    PlotDrawing draw(GraphicsContext& context, const XYGraph& graph) const override;

private:
    double barWidth_ = 5;
    LineStyle outline_;
    Color fill_ = Color::blackColor();
};

}  // namespace pf::plot
