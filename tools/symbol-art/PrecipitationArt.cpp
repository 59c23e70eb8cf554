/*
 * Draws what falls from a cloud as small vector marks, and also the bolt on its own and the dashed
 * ring. Places and sizes are fractions of the style's side, with y growing downwards, so one set
 * of numbers serves different canvas sizes. precipitation() paints back to front: the shaded band,
 * the bolt, then the marks, whose spots come from markPlaces(). Only drop() saves and restores the
 * context; the other functions leave colours, line widths and caps changed, so a new stroke must
 * set what it depends on.
 */
#include "tools/symbol-art/PrecipitationArt.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace symbolart {
namespace {

constexpr double pi = std::numbers::pi;

const pf::Color kRain{0.16, 0.45, 0.9};
const pf::Color kRainDark{0.08, 0.28, 0.66};
const pf::Color kSnow{1, 1, 1};
const pf::Color kSnowEdge{0.36, 0.56, 0.82};

// The shape is built around the origin, tip at -size and belly down to 0.55 size, after the
// context has been moved and turned. The saved state keeps that turn from reaching the next mark.
void drop(pf::GraphicsContext& context, const ArtStyle& style, double x, double y, double size, double slant) {
    context.saveGState();
    context.translate(x, y);
    context.rotate(slant);
    context.beginPath();
    context.moveTo(0, -size);
    context.addCurveTo(size * 0.5, -size * 0.2, size * 0.55, size * 0.3, 0, size * 0.55);
    context.addCurveTo(-size * 0.55, size * 0.3, -size * 0.5, -size * 0.2, 0, -size);
    context.closePath();
    style.fill(context, {0.4, 0.68, 1}, kRainDark, {-size, -size, 2 * size, 1.6 * size});
    context.restoreGState();
}

void dot(pf::GraphicsContext& context, double x, double y, double size) {
    context.setFillColor(kRain);
    context.fillEllipse({x - size / 2, y - size / 2, size, size});
}

void flake(pf::GraphicsContext& context, const ArtStyle& style, double x, double y, double size) {
    std::vector<pf::Point> arms;
    // Each pass adds the two opposite ends of one line, at 90, 150 and 210 degrees, so the list
    // must stay in pairs for strokeLineSegments().
    for (int i = 0; i < 3; ++i) {
        const double a = i * pi / 3 + pi / 2;
        arms.push_back({x + size * std::cos(a), y + size * std::sin(a)});
        arms.push_back({x - size * std::cos(a), y - size * std::sin(a)});
    }
    context.setLineCap(pf::GraphicsContext::LineCap::Round);
    // The wider stroke goes under the white one and shows as a rim of (0.5 - 0.28) / 2 = 0.11 size
    // on either side. The plain style has no rim, so there the arms themselves take the edge
    // colour.
    if (style.full()) {
        context.setStrokeColor(kSnowEdge);
        context.setLineWidth(size * 0.5);
        context.strokeLineSegments(arms);
    }
    context.setStrokeColor(style.full() ? kSnow : kSnowEdge);
    context.setLineWidth(size * 0.28);
    context.strokeLineSegments(arms);
}

// Where the marks fall: a staggered row under the cloud, more of them the heavier it is.
std::vector<pf::Point> markPlaces(double s, int count, bool thunder) {
    std::vector<pf::Point> places;
    // With thunder the row is wider, to make up for the room the bolt takes in its middle.
    const double left = thunder ? 0.16 : 0.24;
    const double right = thunder ? 0.84 : 0.76;
    for (int i = 0; i < count; ++i) {
        // A single mark sits in the middle, which also avoids a division by zero. Three marks
        // without thunder fall at x 0.24, 0.5 and 0.76, with y 0.7, 0.83 and 0.7.
        const double t = count == 1 ? 0.5 : double(i) / (count - 1);
        double x = left + (right - left) * t;
        // Marks closer than 0.1 to the bolt's centre line are pushed 0.1 outwards; in a row of
        // five only the middle one is.
        if (thunder && std::fabs(x - 0.5) < 0.1) x += x < 0.5 ? -0.1 : 0.1;
        places.push_back({x * s, (0.7 + (i % 2) * 0.13) * s});
    }
    return places;
}

}  // namespace

void PrecipitationArt::bolt(pf::GraphicsContext& context, const ArtStyle& style, double cx, double top,
                            double height) {
    const double h = height;
    // The path is laid out twice, for the outline and again for the fill, so a point that changes
    // must change in both. The fill comes last and covers what the outline draws inside the shape.
    context.beginPath();
    context.moveTo(cx + 0.08 * h, top);
    context.addLineTo(cx - 0.2 * h, top + 0.55 * h);
    context.addLineTo(cx - 0.01 * h, top + 0.55 * h);
    context.addLineTo(cx - 0.12 * h, top + h);
    context.addLineTo(cx + 0.22 * h, top + 0.4 * h);
    context.addLineTo(cx + 0.03 * h, top + 0.4 * h);
    context.addLineTo(cx + 0.18 * h, top);
    context.closePath();
    style.outline(context, {0.7, 0.42, 0}, 0.05 * h);
    context.beginPath();
    context.moveTo(cx + 0.08 * h, top);
    context.addLineTo(cx - 0.2 * h, top + 0.55 * h);
    context.addLineTo(cx - 0.01 * h, top + 0.55 * h);
    context.addLineTo(cx - 0.12 * h, top + h);
    context.addLineTo(cx + 0.22 * h, top + 0.4 * h);
    context.addLineTo(cx + 0.03 * h, top + 0.4 * h);
    context.addLineTo(cx + 0.18 * h, top);
    context.closePath();
    // The box spans the outermost points, from cx - 0.2 h to cx + 0.22 h, hence the width of 0.42
    // h.
    style.fill(context, {1, 0.94, 0.3}, {1, 0.7, 0.05}, {cx - 0.2 * h, top, 0.42 * h, h});
}

void PrecipitationArt::precipitation(pf::GraphicsContext& context, const ArtStyle& style, const Kind& kind) {
    const double s = style.side;
    if (kind.shadow) {
        context.setFillColor({0.1, 0.12, 0.2, style.full() ? 0.22 : 0.16});
        context.fillEllipse({0.18 * s, 0.52 * s, 0.64 * s, 0.14 * s});
    }
    if (kind.thunder) bolt(context, style, 0.5 * s, 0.58 * s, 0.38 * s);
    constexpr int kCount[4] = {0, 2, 3, 5};
    // Clamping keeps the index between 1 and 3, so the leading 0 only fills a slot that is not
    // read.
    const int count = kCount[std::clamp(kind.intensity, 1, 3)];
    // Only drops take the slant; drizzle dots and flakes keep their shape in a shower.
    const double slant = kind.shower ? -0.35 : 0;
    const std::vector<pf::Point> places = markPlaces(s, count, kind.thunder);
    for (std::size_t i = 0; i < places.size(); ++i) {
        const double x = places[i].x;
        const double y = places[i].y;
        switch (kind.kind) {
            case 1: dot(context, x, y, 0.07 * s); break;
            case 2: drop(context, style, x, y, 0.1 * s, slant); break;
            case 3:
                // Even places get rain and odd ones snow: intensity 3 has five marks, three drops
                // and two flakes.
                if (i % 2 == 0) {
                    drop(context, style, x, y, 0.09 * s, slant);
                } else {
                    flake(context, style, x, y, 0.075 * s);
                }
                break;
            default: flake(context, style, x, y, 0.08 * s); break;
        }
    }
    if (kind.shower && style.full()) {
        // Showers come with sunny spells: a pale streak beside the marks.
        context.setStrokeColor({1, 1, 1, 0.6});
        context.setLineWidth(0.012 * s);
        context.strokeLineSegments({{0.8 * s, 0.66 * s}, {0.75 * s, 0.82 * s}});
    }
}

void PrecipitationArt::lightning(pf::GraphicsContext& context, const ArtStyle& style) {
    const double s = style.side;
    // Low on the canvas, below a sun or moon laid over its middle.
    bolt(context, style, 0.5 * s, 0.63 * s, 0.36 * s);
}

void PrecipitationArt::unknown(pf::GraphicsContext& context, const ArtStyle& style) {
    const double s = style.side;
    const double r = 0.3 * s;
    context.setStrokeColor({0.5, 0.52, 0.58});
    context.setLineWidth(0.04 * s);
    context.setLineDash(0, {0.06 * s, 0.04 * s});
    context.strokeEllipse({s / 2 - r, s / 2 - r, 2 * r, 2 * r});
    // An empty dash list makes the line solid again; otherwise the bar would be dashed like the
    // ring.
    context.setLineDash(0, {});
    context.setLineCap(pf::GraphicsContext::LineCap::Round);
    context.setLineWidth(0.06 * s);
    context.strokeLineSegments({{0.38 * s, 0.5 * s}, {0.62 * s, 0.5 * s}});
}

}  // namespace symbolart
