#include "VeltranoUIFramework/image/RoundedCorner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "VeltranoUIFramework/image/Alpha.h"
#include "VeltranoUIFramework/image/PixelCanvas.h"

namespace vui {
namespace {

constexpr double kSmallestOval = 1e-3;

}  // namespace

std::optional<pf::Image> RoundedCorner::roundedCornerImage(const pf::Image& image, double cornerSize,
                                                           double borderSize) {
    if (!std::isfinite(cornerSize) || !std::isfinite(borderSize)) return std::nullopt;
    std::optional<pf::BitmapContext> canvas = PixelCanvas::create(image.width(), image.height());
    if (!canvas) return std::nullopt;
    const double w = image.width();
    const double h = image.height();
    // Held to the picture before drawing: a border beyond half its side leaves nothing, and a
    // border or corner far outside it would hand the drawing arcs of astronomic radius.
    const double border = std::clamp(borderSize, 0.0, std::min(w, h) / 2);
    const pf::Rect inside{border, border, w - 2 * border, h - 2 * border};
    const double corner = std::clamp(cornerSize, 0.0, std::min(inside.width, inside.height) / 2);
    if (inside.width > 0 && inside.height > 0) {
        canvas->beginPath();
        addRoundedRectToPath(inside, *canvas, corner, corner);
        canvas->closePath();
        canvas->clip();
        canvas->drawImage(Alpha::imageWithAlpha(image), {0, 0, w, h});
    }
    std::optional<pf::Image> made = canvas->makeImage();
    if (!made) return std::nullopt;
    made->setScale(image.scale());
    made->setOrientation(image.orientation());
    return made;
}

void RoundedCorner::addRoundedRectToPath(const pf::Rect& rect, pf::GraphicsContext& context, double ovalWidth,
                                         double ovalHeight) {
    if (ovalWidth == 0 || ovalHeight == 0) {
        context.addRect(rect);
        return;
    }
    // Wider ovals would let the corner arcs cross each other.
    const double ow = std::min(std::fabs(ovalWidth), std::fabs(rect.width) / 2);
    const double oh = std::min(std::fabs(ovalHeight), std::fabs(rect.height) / 2);
    // Corners under a thousandth of a unit are square; scaling the space down to them would
    // leave the drawing context with a transform it cannot undo.
    if (!(ow >= kSmallestOval) || !(oh >= kSmallestOval)) {
        context.addRect(rect);
        return;
    }
    const pf::Rect r = rect.standardized();
    constexpr double pi = std::numbers::pi;
    context.saveGState();
    context.translate(r.minX(), r.minY());
    context.scale(ow, oh);
    const double fw = r.width / ow;
    const double fh = r.height / oh;
    // From the middle of the right side, one unit arc through each corner in turn.
    context.moveTo(fw, fh / 2);
    context.addArc(fw - 1, fh - 1, 1, 0, pi / 2, false);
    context.addArc(1, fh - 1, 1, pi / 2, pi, false);
    context.addArc(1, 1, 1, pi, 3 * pi / 2, false);
    context.addArc(fw - 1, 1, 1, 3 * pi / 2, 2 * pi, false);
    context.closePath();
    context.restoreGState();
}

}  // namespace vui
