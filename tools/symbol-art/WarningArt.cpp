/*
 * Paints badges into the lower left corner, in fractions of the style's side with y growing
 * downwards. warning() strokes a triangle, fills it over the stroke and sets the digit on top;
 * storm() stacks a disc, two arcs and an eye. The order of the steps is the stacking order, and
 * the line settings stay changed in the context afterwards.
 */
#include "tools/symbol-art/WarningArt.h"

#include <algorithm>
#include <numbers>
#include <string>

#include "platform/graphics/text/AttributedString.h"
#include "platform/graphics/text/Font.h"

namespace symbolart {
namespace {

constexpr double pi = std::numbers::pi;

pf::Color levelColor(int level) {
    static const pf::Color kColors[9] = {
        {1, 0.86, 0.1}, {1, 0.6, 0.08},  {0.9, 0.16, 0.1},  {0.62, 0.1, 0.56}, {0.2, 0.5, 0.9},
        {0.1, 0.66, 0.6}, {0.46, 0.36, 0.3}, {0.3, 0.3, 0.36}, {0.1, 0.1, 0.12},
    };
    // Clamping keeps the index inside the nine colours for any level passed in.
    return kColors[std::clamp(level, 1, 9) - 1];
}

void label(pf::GraphicsContext& context, const std::string& text, const pf::Rect& box, double size, const pf::Color& color) {
    pf::TextAttributes attributes;
    attributes.font = pf::Font::boldSystemFontOfSize(size);
    attributes.foregroundColor = color;
    pf::TextLayout::Options options;
    options.alignment = pf::TextAlignment::Center;
    options.numberOfLines = 1;
    context.drawText(pf::AttributedString(text, attributes), box, options);
}

}  // namespace

void WarningArt::warning(pf::GraphicsContext& context, const ArtStyle& style, int level) {
    const double s = style.side;
    // The triangle spans x 0.03 to 0.39 and is 0.87 of its side high, close to the 0.866 of an
    // equilateral one.
    const double left = 0.03 * s, bottom = 0.97 * s, side = 0.36 * s;
    const pf::Color color = levelColor(level);
    context.beginPath();
    context.moveTo(left + side / 2, bottom - side * 0.87);
    context.addLineTo(left + side, bottom);
    context.addLineTo(left, bottom);
    context.closePath();
    context.setLineJoin(pf::GraphicsContext::LineJoin::Round);
    // The fill later hides the inner half of this stroke, leaving 0.015 s outside the edge. In the
    // plain style it has the level's own colour, so it only enlarges the triangle and rounds its
    // corners.
    context.setStrokeColor(style.full() ? pf::Color{1, 1, 1} : color);
    context.setLineWidth(0.03 * s);
    context.drawPath(pf::GraphicsContext::PathDrawingMode::Stroke);
    context.beginPath();
    context.moveTo(left + side / 2, bottom - side * 0.87);
    context.addLineTo(left + side, bottom);
    context.addLineTo(left, bottom);
    context.closePath();
    context.setFillColor(color);
    context.fillPath();
    // Levels 1 and 2 are yellow and orange, on which a dark digit stands out better than a white
    // one.
    const bool lightBadge = level <= 2;
    label(context, std::to_string(level), {left, bottom - side * 0.62, side, side * 0.6}, 0.2 * s,
          lightBadge ? pf::Color{0.1, 0.1, 0.1} : pf::Color{1, 1, 1});
}

void WarningArt::storm(pf::GraphicsContext& context, const ArtStyle& style) {
    const double s = style.side;
    const double r = 0.17 * s;
    // The centre comes to (0.2, 0.8) of the side, so the disc keeps the same 0.03 margin as the
    // triangle.
    const double cx = 0.03 * s + r, cy = 0.97 * s - r;
    context.setFillColor({0.86, 0.1, 0.12});
    context.fillEllipse({cx - r, cy - r, 2 * r, 2 * r});
    if (style.full()) {
        context.setStrokeColor({1, 1, 1});
        context.setLineWidth(0.02 * s);
        context.strokeEllipse({cx - r, cy - r, 2 * r, 2 * r});
    }
    // Two spiral arms around an eye.
    context.setStrokeColor({1, 1, 1});
    context.setLineWidth(0.035 * s);
    context.setLineCap(pf::GraphicsContext::LineCap::Round);
    for (const double turn : {0.0, pi}) {
        // One path per arm: arcs added to the same path would be joined by a straight line.
        context.beginPath();
        context.addArc(cx, cy, 0.55 * r, turn, turn + 0.8 * pi, false);
        context.strokePath();
    }
    context.setFillColor({1, 1, 1});
    context.fillEllipse({cx - 0.18 * r, cy - 0.18 * r, 0.36 * r, 0.36 * r});
}

}  // namespace symbolart
