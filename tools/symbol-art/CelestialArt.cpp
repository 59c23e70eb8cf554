/*
 * Draws the sun as a ring of rays around a disc, and the moon as a dim disc with its lit part laid
 * over it, in sizes that are fractions of the style's side. litPart builds the lit shape for light
 * from the right; moon mirrors the canvas for the waning phases, so one path routine serves both
 * halves of the month. The full style adds gradients and outlines.
 */
#include "tools/symbol-art/CelestialArt.h"

#include <cmath>
#include <numbers>

#include "platform/graphics/Gradient.h"

namespace symbolart {
namespace {

constexpr double pi = std::numbers::pi;

// The part of the disc lit from the right: the right half of the limb and the terminator, a half
// ellipse of `bulge` radii towards the right (negative: towards the left).
void litPart(pf::GraphicsContext& context, double cx, double cy, double r, double bulge) {
    context.beginPath();
    context.moveTo(cx, cy - r);
    context.addArc(cx, cy, r, -pi / 2, pi / 2, false);
    // A bulge of 0 would scale by zero and make the transform singular, so the half moon gets a
    // straight line.
    if (std::fabs(bulge) < 1e-3) {
        context.addLineTo(cx, cy - r);
    } else {
        context.saveGState();
        context.translate(cx, cy);
        context.scale(bulge, 1);
        // Runs from the bottom back to the top through x = bulge × r: 0.6 leaves a crescent 0.4 r
        // wide in the middle, -0.6 a lit width of 1.6 r.
        context.addArc(0, 0, r, pi / 2, -pi / 2, true);
        context.restoreGState();
    }
    context.closePath();
}

}  // namespace

void CelestialArt::sun(pf::GraphicsContext& context, const ArtStyle& style) {
    const double s = style.side;
    const double cx = s / 2, cy = s / 2;
    const pf::Color ray{1, 0.72, 0.12};
    context.beginPath();
    // A ray every 30 degrees, 12 degrees wide at its base; the bases at 0.31 of the side stay
    // clear of the disc at 0.28.
    for (int i = 0; i < 12; ++i) {
        const double a = i * pi / 6;
        const double half = pi / 30;
        context.moveTo(cx + 0.31 * s * std::cos(a - half), cy + 0.31 * s * std::sin(a - half));
        context.addLineTo(cx + 0.47 * s * std::cos(a), cy + 0.47 * s * std::sin(a));
        context.addLineTo(cx + 0.31 * s * std::cos(a + half), cy + 0.31 * s * std::sin(a + half));
        context.closePath();
    }
    context.setFillColor(ray);
    context.fillPath();
    const double r = 0.28 * s;
    if (style.full()) {
        context.saveGState();
        context.addEllipseInRect({cx - r, cy - r, 2 * r, 2 * r});
        context.clip();
        context.drawRadialGradient(pf::Gradient({{1, 0.97, 0.62}, {1, 0.78, 0.16}, {0.98, 0.6, 0.05}}, {0, 0.6, 1}),
                                   {cx - 0.3 * r, cy - 0.3 * r}, 0, {cx, cy}, r, pf::GraphicsContext::DrawsAfterEndLocation);
        context.restoreGState();
        context.setStrokeColor({0.93, 0.55, 0.05});
        context.setLineWidth(0.012 * s);
        context.strokeEllipse({cx - r, cy - r, 2 * r, 2 * r});
    } else {
        context.setFillColor({1, 0.82, 0.2});
        context.fillEllipse({cx - r, cy - r, 2 * r, 2 * r});
    }
}

void CelestialArt::moon(pf::GraphicsContext& context, const ArtStyle& style, int phase) {
    const double s = style.side;
    const double cx = s / 2, cy = s / 2, r = 0.38 * s;
    // Terminator bulge by phase: the lit part grows from nothing (1) to the whole disc (5).
    constexpr double kBulge[9] = {0, 1, 0.6, 0, -0.6, -1, -0.6, 0, 0.6};
    const bool waning = phase > 5;
    context.setFillColor({0.3, 0.34, 0.46, style.full() ? 0.55 : 0.4});
    context.fillEllipse({cx - r, cy - r, 2 * r, 2 * r});
    // At new moon nothing is lit, and the dim disc already drawn is the whole moon.
    if (phase != 1) {
        context.saveGState();
        if (waning) {
            // Together these map x to s - x, which leaves the centre at s / 2 in place.
            context.translate(s, 0);
            context.scale(-1, 1);
        }
        litPart(context, cx, cy, r, kBulge[phase]);
        style.fill(context, {1, 0.98, 0.86}, {0.86, 0.84, 0.7}, {cx - r, cy - r, 2 * r, 2 * r});
        context.restoreGState();
    }
    if (style.full()) {
        context.setStrokeColor({0.62, 0.64, 0.7, 0.8});
        context.setLineWidth(0.012 * s);
        context.strokeEllipse({cx - r, cy - r, 2 * r, 2 * r});
    }
}

}  // namespace symbolart
