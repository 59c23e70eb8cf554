/*
 * Maps data values onto a plot area and paints the graph in layers: grid lines, then plots, then
 * labels and the legend. The plot area is worked out afresh from the bounds and paddings at each
 * use, so a changed setter needs no refresh step. Each pass also records what it drew in
 * `drawing_`, which `draw` empties first; the passes rely on that reset and on their order.
 */
#include "platform/plot/XYGraph.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/graphics/text/TextLayout.h"

namespace pf::plot {
namespace {

// Fixed-interval labels stop here, whatever the interval: a tiny interval over a wide range
// would otherwise draw without end.
constexpr int kMaximumIntervalLabels = 200;
constexpr double kLegendMargin = 6;
// Used twice: between a swatch and its title, and between two rows.
constexpr double kSwatchGap = 5;

// Measuring and drawing both build their text here, so a measured size fits the text that is then
// drawn.
AttributedString styled(const std::string& text, const TextStyle& style) {
    TextAttributes attributes;
    attributes.font = style.font();
    attributes.foregroundColor = style.color;
    return AttributedString(text, attributes);
}

}  // namespace

Rect XYGraph::plotArea() const {
    const double left = bounds_.x + paddings_.left + plotAreaPaddings_.left;
    const double top = bounds_.y + paddings_.top + plotAreaPaddings_.top;
    const double width = bounds_.width - paddings_.left - paddings_.right - plotAreaPaddings_.left - plotAreaPaddings_.right;
    const double height = bounds_.height - paddings_.top - paddings_.bottom - plotAreaPaddings_.top - plotAreaPaddings_.bottom;
    // Paddings wider than the bounds give an empty area, not a negative size.
    return Rect{left, top, std::max(0.0, width), std::max(0.0, height)};
}

// Values outside the ranges are not clamped; they land outside the plot area. With a y range of 0
// to 10 and an area from y 20, 100 high, the value 2.5 gives 20 + 100 - 25 = 95.
std::optional<Point> XYGraph::viewPoint(double x, double y) const {
    if (!std::isfinite(x) || !std::isfinite(y) || !(xRange_.length != 0) || !(yRange_.length != 0)) return std::nullopt;
    const Rect area = plotArea();
    const double px = area.x + (x - xRange_.location) / xRange_.length * area.width;
    const double py = area.y + area.height - (y - yRange_.location) / yRange_.length * area.height;
    // Finite input can still overflow over a tiny length, and a range that is itself not finite is
    // caught only here.
    if (!std::isfinite(px) || !std::isfinite(py)) return std::nullopt;
    return Point{px, py};
}

void XYGraph::draw(GraphicsContext& context) {
    drawing_ = {};
    context.saveGState();
    drawGrid(context);
    const Rect area = plotArea();
    context.saveGState();
    // The negative inset leaves a point of room around the area, so that a line running along its
    // edge is not cut to half its width.
    context.clipToRect(area.insetBy(-1, -1));
    for (const std::shared_ptr<Plot>& plot : plots_) drawing_.plots.push_back(plot->draw(context, *this));
    // The clip ends here because labels and the legend may lie outside the plot area.
    context.restoreGState();
    drawLabels(context);
    drawLegend(context);
    context.restoreGState();
}

void XYGraph::drawGrid(GraphicsContext& context) {
    if (!yAxis_.majorGridLineStyle || yAxis_.labelingPolicy != XYAxis::LabelingPolicy::FixedInterval) return;
    // Written as a negated comparison so that NaN is turned away too; a zero interval would stroke
    // the same line until the cap.
    if (!(yAxis_.majorIntervalLength > 0) || !std::isfinite(yAxis_.majorIntervalLength)) return;
    const Rect area = plotArea();
    context.setStrokeColor(yAxis_.majorGridLineStyle->color);
    context.setLineWidth(yAxis_.majorGridLineStyle->width);
    // A hair over the range's end still counts: the steps add up with rounding.
    const double slack = yAxis_.majorIntervalLength * 1e-6;
    // Values count up from the labeling origin: origin 0, interval 2.5 and a range ending at 10
    // give lines at 0, 2.5, 5, 7.5 and 10. With interval 0.1 and end 0.3, the third step comes out
    // slightly above 0.3 and only the slack keeps it.
    for (int i = 0; i < kMaximumIntervalLabels; ++i) {
        const double value = yAxis_.labelingOrigin + i * yAxis_.majorIntervalLength;
        if (value > yRange_.end() + slack) break;
        const std::optional<Point> at = viewPoint(xRange_.location, value);
        // The x passed in is merely a valid one, as only the height is used. A range that cannot
        // be mapped fails for every value, hence the stop.
        if (!at) break;
        context.strokeLineSegments({{area.x, at->y}, {area.x + area.width, at->y}});
        drawing_.gridLines.push_back(at->y);
    }
}

void XYGraph::drawLabel(GraphicsContext& context, const std::string& text, const Point& at, const TextStyle& style,
                        bool centred) {
    const AttributedString string = styled(text, style);
    const Size size = TextLayout::boundingRect(string, {0, 0}).size();
    context.drawTextAtPoint(string, {centred ? at.x - size.width / 2 : at.x, at.y});
    drawing_.labels.push_back(text);
}

// Draws the x axis's hand-placed labels, major before minor, at the height of
// `orthogonalPosition`; a positive offset moves a label down.
void XYGraph::drawLabels(GraphicsContext& context) {
    const Rect area = plotArea();
    for (const std::vector<XYAxis::Label>* labels : {&xAxis_.axisLabels, &xAxis_.minorTickAxisLabels}) {
        for (const XYAxis::Label& label : *labels) {
            const std::optional<Point> at = viewPoint(label.location, xAxis_.orthogonalPosition);
            // Labels up to one plot width beyond the bounds are still drawn: with bounds from 0 to
            // 200 and an area 160 wide, positions from -160 to 360 pass.
            if (!at || at->x < bounds_.x - area.width || at->x > bounds_.x + bounds_.width + area.width) continue;
            drawLabel(context, label.text, {at->x, at->y + label.offset}, xAxis_.labelTextStyle, true);
        }
    }
}

void XYGraph::drawLegend(GraphicsContext& context) {
    // Returning early leaves `legendFrame` empty, and having at least one plot keeps
    // `plots_.size() - 1` below from wrapping around.
    if (!legend_ || legend_->hidden || plots_.empty()) return;
    const Legend& legend = *legend_;
    double textWidth = 0;
    double rowHeight = legend.swatchSize.height;
    for (const std::shared_ptr<Plot>& plot : plots_) {
        const Size size = TextLayout::boundingRect(styled(plot->title(), legend.textStyle), {0, 0}).size();
        textWidth = std::max(textWidth, size.width);
        rowHeight = std::max(rowHeight, size.height);
    }
    const double width = 2 * kLegendMargin + legend.swatchSize.width + kSwatchGap + textWidth;
    // Two rows 14 high need 12 + 28 + 5 = 45.
    const double height = 2 * kLegendMargin + rowHeight * static_cast<double>(plots_.size()) +
                          kSwatchGap * static_cast<double>(plots_.size() - 1);
    const bool right = legend.anchor == Legend::Anchor::TopRight || legend.anchor == Legend::Anchor::BottomRight;
    const bool top = legend.anchor == Legend::Anchor::TopLeft || legend.anchor == Legend::Anchor::TopRight;
    // Anchored to the plot area, not the graph's bounds: what the paddings keep free (a value
    // column, the hour labels) stays uncovered. The displacement counts upwards, as the y axis does.
    const Rect area = plotArea();
    const double x = (right ? area.x + area.width - width : area.x) + legend.displacement.x;
    const double y = (top ? area.y : area.y + area.height - height) - legend.displacement.y;
    const Rect frame{x, y, width, height};
    context.setFillColor(legend.fill);
    context.addPath(Path::roundedRect(frame, legend.cornerRadius));
    context.fillPath();
    double rowY = y + kLegendMargin;
    for (const std::shared_ptr<Plot>& plot : plots_) {
        context.setFillColor(plot->swatchColor());
        context.fillRect({x + kLegendMargin, rowY + (rowHeight - legend.swatchSize.height) / 2, legend.swatchSize.width,
                          legend.swatchSize.height});
        const AttributedString title = styled(plot->title(), legend.textStyle);
        // Measured again per title, since each is centred in a row as high as the tallest.
        const Size size = TextLayout::boundingRect(title, {0, 0}).size();
        context.drawTextAtPoint(title, {x + kLegendMargin + legend.swatchSize.width + kSwatchGap, rowY + (rowHeight - size.height) / 2});
        rowY += rowHeight + kSwatchGap;
    }
    drawing_.legendFrame = frame;
}

}  // namespace pf::plot
