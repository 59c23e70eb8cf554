/*
 * Turns chart data into a grid, lines and bars in a graphics context. The axis runs from
 * `fromValue` down ten steps; `heightOf` maps values onto it, `hourIndexOf` maps dates to hours
 * since `origin`, and the geometry of points and bars builds on hours and heights. The background
 * is to be drawn before the graphs, so that the series lie on top of the grid. Drawing reads its
 * settings from the plot alone, which lets a worker draw from a copy.
 */
#include "Veltrano/wind/graph/HorizontalChartPlot.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"

namespace app {
namespace {

constexpr double kHour = 3600;

// The day columns to draw: never more than a plot could hold on any screen.
long long dayColumns(const HorizontalGraphData& data) { return std::clamp<long long>(data.dayCount(), 0, 400); }

}  // namespace

// The data come last and are compared through `sameContent`, so separate data objects can still
// match. If either plot lacks data, both must.
bool HorizontalChartPlot::drawsLike(const HorizontalChartPlot& other) const {
    if (type != other.type || graphs != other.graphs || offsetTop != other.offsetTop || offsetBottom != other.offsetBottom ||
        dayWidth != other.dayWidth || fromValue != other.fromValue || nominatorValue != other.nominatorValue ||
        demonatorValue != other.demonatorValue || origin != other.origin || barColours != other.barColours)
        return false;
    if (!graphdata || !other.graphdata) return graphdata == other.graphdata;
    return graphdata->sameContent(*other.graphdata);
}

// Ten steps below the top: 28 with a step of 2/1 ends at 8.
double HorizontalChartPlot::bottomValue() const { return fromValue - 10 * nominatorValue / demonatorValue; }

// A height in points above the lower edge of the plot area, not a y coordinate: on an axis from 8
// to 28 with 200 points between the offsets, 18 gives 100. Values beyond the axis are not clamped,
// and an axis without a usable span gives 0.
double HorizontalChartPlot::heightOf(double value, const pf::Rect& rect) const {
    if (!(demonatorValue > 0)) return 0;
    const double bottom = bottomValue();
    const double span = fromValue - bottom;
    if (!(span != 0) || !std::isfinite(span)) return 0;
    return (value - bottom) / span * (rect.height - offsetTop - offsetBottom);
}

// The y is a height counted upwards; `drawLineGraph` turns it round.
pf::Point HorizontalChartPlot::pointAt(long long hour, double value, const pf::Rect& rect) const {
    return {static_cast<double>(hour) * hourWidth(), heightOf(value, rect)};
}

pf::Rect HorizontalChartPlot::barAt(long long hour, double value, long long hours, const pf::Rect& rect) const {
    const double height = heightOf(value, rect);
    return {static_cast<double>(hour - hours) * hourWidth() + 0.5, rect.height - offsetBottom - height,
            static_cast<double>(hours) * hourWidth() - 0.1, height};
}

// Elapsed hours since `origin`, rounded down: 90 minutes after it gives 1, 30 minutes before it
// gives -1.
std::optional<long long> HorizontalChartPlot::hourIndexOf(pf::Date date) const {
    if (!origin) return std::nullopt;
    const double hours = std::floor((date.timeIntervalSince1970() - origin->timeIntervalSince1970()) / kHour);
    // Far outside any chart: nothing a plot could place.
    if (!std::isfinite(hours) || std::abs(hours) > 1e7) return std::nullopt;
    return static_cast<long long>(hours);
}

// The value has to be in the unit of the series, since it is placed on their axis. Types and units
// without an entry get no line.
std::optional<double> HorizontalChartPlot::helpLineValue() const {
    if (!graphdata) return std::nullopt;
    switch (type) {
    case 0:
        if (graphdata->tempUnit() == 0) return 0.0;
        if (graphdata->tempUnit() == 1) return 32.0;
        return std::nullopt;
    case 2: {
        static constexpr double kPressure[] = {1013.25, 29.92, 760};
        const int unit = graphdata->pressureUnit();
        if (unit >= 0 && unit <= 2) return kPressure[unit];
        return std::nullopt;
    }
    case 5: {
        static constexpr double kWind[] = {8, 40, 74, 20.57, 46.03};
        const int unit = graphdata->windUnit();
        if (unit >= 0 && unit <= 4) return kWind[unit];
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

void HorizontalChartPlot::drawBackground(pf::GraphicsContext& context, const pf::Rect& rect) const {
    context.saveGState();
    context.setShouldAntialias(false);
    // One device pixel in the context's own units: 0.5 at a scale of 2.
    const double pixel = 1 / std::max(1.0, context.ctm().a);
    context.setLineWidth(pixel);
    const double denominator = demonatorValue == 0 ? 1 : demonatorValue;
    const double top = std::trunc(fromValue);
    const double bottom = std::trunc(fromValue - 10 * nominatorValue / denominator);
    // Eleven lines share this distance evenly, so 200 points put them 20 apart. Without a usable
    // axis it is 0 and they all fall on the lower edge.
    const double span = heightOf(top, rect) - heightOf(bottom, rect);
    const double base = rect.height - offsetBottom;
    context.setStrokeColor(pf::Color(1, 1, 1, 0.25));
    // One path per colour: a stroke per line would cost more than the lines themselves.
    context.beginPath();
    for (int i = 0; i <= 10; ++i) {
        const double y = base - i * span / 10;
        context.moveTo(rect.x, y);
        context.addLineTo(rect.width, y);
    }
    context.strokePath();
    context.setStrokeColor(pf::Color(1, 1, 1, 0.5));
    const long long days = graphdata ? dayColumns(*graphdata) : 0;
    context.beginPath();
    for (long long day = 0; day < days; ++day) {
        // Day columns are one point wider than `dayWidth`: at 101 the separators stand at 0, 102
        // and 204.
        const double x = static_cast<double>(day) * (dayWidth + 1);
        context.moveTo(x, rect.y);
        context.addLineTo(x, rect.y + rect.height);
    }
    if (!context.isPathEmpty()) context.strokePath();
    context.restoreGState();
}

void HorizontalChartPlot::drawGraphs(pf::GraphicsContext& context, const pf::Rect& rect) const {
    if (!graphdata) return;
    bool first = true;
    for (const long long identifier : graphs) {
        const HorizontalChartPlot* axis = this;
        // The copy differs only in its axis, so offsets, origin and day width still agree with the
        // other series. It must outlive the drawing below, because `axis` points into it.
        std::optional<HorizontalChartPlot> ownScale;
        // Probability always stands on its own 0–100 % scale.
        if (identifier == HorizontalGraphData::kPrecipitationProbability) {
            ownScale.emplace(*this);
            ownScale->fromValue = 100, ownScale->nominatorValue = 10, ownScale->demonatorValue = 1;
            axis = &*ownScale;
        }
        const Graph* graph = graphdata->getGraph(identifier);
        // Drawn once and before any series, so the series cover it, and on this plot's axis even
        // when the first series has its own.
        if (first) {
            drawHelpLine(context, rect);
            first = false;
        }
        if (!graph) continue;
        if (graph->type() == Graph::kTypeLine) axis->drawLineGraph(*graph, rect, context);
        if (graph->type() == Graph::kTypeBars) axis->drawBarGraph(*graph, rect, context);
    }
}

void HorizontalChartPlot::drawHelpLine(pf::GraphicsContext& context, const pf::Rect& rect) const {
    if (const auto value = helpLineValue()) drawHelpLineAt(*value, rect, context, pf::Color(1, 1, 1, 0.7), true);
}

void HorizontalChartPlot::drawHelpLineAt(double value, const pf::Rect& rect, pf::GraphicsContext& context,
                                         const std::optional<pf::Color>& color, bool dashed) const {
    // A value off the axis gets no line, such as 32 on an axis from 8 to 28.
    if (value < std::trunc(bottomValue()) || value > std::trunc(fromValue)) return;
    context.saveGState();
    context.setLineWidth(1);
    context.setBlendMode(pf::GraphicsContext::BlendMode::Normal);
    context.setShouldAntialias(false);
    context.setStrokeColor(color.value_or(pf::Color(1, 1, 1, 0.6)));
    if (dashed) context.setLineDash(1, {2, 2});
    const double y = rect.height - offsetBottom - std::trunc(heightOf(value, rect));
    context.strokeLineSegments({{rect.x, y}, {rect.width, y}});
    context.restoreGState();
}

void HorizontalChartPlot::drawLineGraph(const Graph& graph, const pf::Rect& rect, pf::GraphicsContext& context) const {
    if (graph.values().empty() || !(demonatorValue > 0)) return;
    context.saveGState();
    context.setStrokeColor(graph.color());
    context.setLineWidth(1.5);
    context.setLineCap(pf::GraphicsContext::LineCap::Round);
    context.setLineJoin(pf::GraphicsContext::LineJoin::Bevel);
    context.setShouldAntialias(true);
    context.beginPath();
    bool move = true;
    for (const HorizontalGraphDataValue& value : graph.values()) {
        // Missing values break the line: the next point starts a new segment.
        if (value.value() <= -9998) {
            move = true;
            continue;
        }
        const auto hour = hourIndexOf(value.valueDate());
        // A value that cannot be placed is passed over without breaking the line, so its
        // neighbours are joined.
        if (!hour) continue;
        const pf::Point point = pointAt(*hour, value.value(), rect);
        const double y = rect.height - offsetBottom - point.y;
        if (!std::isfinite(point.x) || !std::isfinite(y)) continue;
        if (move) {
            context.moveTo(point.x, y);
            move = false;
        } else {
            context.addLineTo(point.x, y);
        }
    }
    if (!context.isPathEmpty()) context.strokePath();
    context.restoreGState();
}

void HorizontalChartPlot::drawBarGraph(const Graph& graph, const pf::Rect& rect, pf::GraphicsContext& context) const {
    if (graph.values().empty()) return;
    context.saveGState();
    context.setShouldAntialias(true);
    const auto colours = barColours.find(graph.identifier());
    const auto& values = graph.values();
    // Goes by index, counting skipped values too, to stay in step with the colours gathered one
    // per value.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!(values[i].value() > -9999)) continue;
        const auto hour = hourIndexOf(values[i].valueDate());
        if (!hour) continue;
        const pf::Rect bar = barAt(*hour, values[i].value(), graph.hourstep(), rect);
        // Values at or below the lower end of the axis get no bar, nor does any value when the
        // axis has no usable span, since its heights are all 0.
        if (!std::isfinite(bar.y) || !std::isfinite(bar.height) || bar.height <= 0) continue;
        const bool themed = colours != barColours.end() && i < colours->second.size();
        context.setFillColor(themed ? colours->second[i] : graph.color());
        context.fillRect(bar);
    }
    context.restoreGState();
}

}  // namespace app
