/*
 * Draws clouds from three overlapping ellipses on a flat base, sized and shaded by the amount of
 * cover. In the full style oneCloud strokes first and fills second, so the fill hides the edges
 * where the parts overlap and only the outer half of the outline shows.
 */
#include "tools/symbol-art/CloudArt.h"

#include <algorithm>

namespace symbolart {
namespace {

void oneCloud(pf::GraphicsContext& context, const ArtStyle& style, double cx, double cy, double w, double grey) {
    const pf::Rect box{cx - w / 2, cy - 0.36 * w, w, 0.62 * w};
    CloudArt::cloudPath(context, cx, cy, w);
    style.outline(context, {grey * 0.55, grey * 0.58, grey * 0.66}, 0.035 * w);
    // Built again because outline has used up the path.
    CloudArt::cloudPath(context, cx, cy, w);
    style.fill(context, {std::min(1.0, grey + 0.12), std::min(1.0, grey + 0.12), std::min(1.0, grey + 0.14)},
               {grey * 0.86, grey * 0.88, grey * 0.94}, box);
}

}  // namespace

void CloudArt::cloudPath(pf::GraphicsContext& context, double cx, double cy, double w) {
    context.beginPath();
    context.addEllipseInRect({cx - 0.44 * w, cy - 0.12 * w, 0.4 * w, 0.36 * w});
    context.addEllipseInRect({cx - 0.24 * w, cy - 0.36 * w, 0.52 * w, 0.52 * w});
    context.addEllipseInRect({cx + 0.06 * w, cy - 0.16 * w, 0.38 * w, 0.38 * w});
    // The flat base, turning the same way as the ellipses so that the winding rule joins them.
    context.moveTo(cx - 0.3 * w, cy + 0.04 * w);
    context.addLineTo(cx + 0.3 * w, cy + 0.04 * w);
    context.addLineTo(cx + 0.3 * w, cy + 0.24 * w);
    context.addLineTo(cx - 0.3 * w, cy + 0.24 * w);
    context.closePath();
}

void CloudArt::cloud(pf::GraphicsContext& context, const ArtStyle& style, int amount) {
    const double s = style.side;
    // Amounts outside 1 to 8 go to the nearest end, which also keeps the kGrey index in range.
    const int n = std::clamp(amount, 1, 8);
    // Paler and smaller for little cover, larger and darker towards overcast.
    constexpr double kGrey[9] = {1, 0.98, 0.95, 0.9, 0.84, 0.76, 0.66, 0.56, 0.46};
    const double w = (0.6 + 0.04 * n) * s;
    // Drawn first so that it lies behind the main cloud. With amount 4 and a side of 192 the main
    // width is 0.76 × 192 = 145.92, and this one's is 0.7 of that.
    if (n >= 4) oneCloud(context, style, 0.6 * s, 0.4 * s, 0.7 * w, kGrey[n] * 0.86);
    oneCloud(context, style, 0.5 * s, 0.52 * s, w, kGrey[n]);
}

}  // namespace symbolart
