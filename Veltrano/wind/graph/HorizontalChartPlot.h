#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Veltrano/wind/graph/HorizontalGraphData.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"

namespace pf {
class GraphicsContext;
}

namespace app {

// Everything one drawing of a chart plot reads, copied on the main thread: the series object
// (never changed once built), the axis, the geometry and the wind-theme bar colours. The grid
// and series draw from it alone, so a worker can render while the view goes on changing.
class HorizontalChartPlot {
public:
    long long type = 0;
    std::vector<long long> graphs;
    std::shared_ptr<const HorizontalGraphData> graphdata;
    double offsetTop = 0;
    double offsetBottom = 0;
    double dayWidth = 101;
    double fromValue = 0;
    double nominatorValue = 10;
    double demonatorValue = 1;
    // The instant hour index 0 starts at: local midnight of the first day.
    std::optional<pf::Date> origin;
    // Per series, the fill of each value's bar where the wind theme colours them.
    std::map<long long, std::vector<pf::Color>> barColours;

    // Whether both draw the same: equal fields and series of equal content, wherever they live.
    bool drawsLike(const HorizontalChartPlot& other) const;

    double bottomValue() const;
    // Points above the plot's bottom edge that the value stands at; 0 without a usable axis.
    double heightOf(double value, const pf::Rect& rect) const;
    double hourWidth() const { return (dayWidth + 1) / 24; }
    pf::Point pointAt(long long hour, double value, const pf::Rect& rect) const;
    pf::Rect barAt(long long hour, double value, long long hours, const pf::Rect& rect) const;
    // The hour index of an instant counted from `origin`.
    std::optional<long long> hourIndexOf(pf::Date date) const;
    // The dashed line's value of the chart type in the series' unit; none where there is none.
    std::optional<double> helpLineValue() const;

    void drawBackground(pf::GraphicsContext& context, const pf::Rect& rect) const;
    void drawGraphs(pf::GraphicsContext& context, const pf::Rect& rect) const;
    void drawHelpLine(pf::GraphicsContext& context, const pf::Rect& rect) const;
    void drawHelpLineAt(double value, const pf::Rect& rect, pf::GraphicsContext& context,
                        const std::optional<pf::Color>& color, bool dashed) const;
    void drawLineGraph(const Graph& graph, const pf::Rect& rect, pf::GraphicsContext& context) const;
    void drawBarGraph(const Graph& graph, const pf::Rect& rect, pf::GraphicsContext& context) const;
};

}  // namespace app
