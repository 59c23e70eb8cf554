/*
 * Chooses between gradient and flat drawing, so that shapes are described once for both sets. fill
 * and outline work on the context's current path and use it up, so a shape needing both is built
 * twice.
 */
#include "tools/symbol-art/ArtStyle.h"

#include "platform/graphics/Gradient.h"

namespace symbolart {

ArtStyle ArtStyle::named(const std::string& name) {
    ArtStyle style;
    // Any name but "plain" gives the full style, an empty or unknown one included.
    style.kind = name == "plain" ? Kind::Plain : Kind::Full;
    return style;
}

void ArtStyle::fill(pf::GraphicsContext& context, const pf::Color& top, const pf::Color& bottom,
                    const pf::Rect& box) const {
    if (!full()) {
        context.setFillColor(top);
        context.fillPath();
        return;
    }
    // Saved because the clip would otherwise confine later drawing to this shape.
    context.saveGState();
    context.clip();
    context.drawLinearGradient(pf::Gradient({top, bottom}), {box.midX(), box.minY()}, {box.midX(), box.maxY()},
                               pf::GraphicsContext::DrawsBeforeStartLocation | pf::GraphicsContext::DrawsAfterEndLocation);
    context.restoreGState();
}

void ArtStyle::outline(pf::GraphicsContext& context, const pf::Color& color, double width) const {
    if (!full()) {
        // Drops the path, as stroking would, so that it does not run into the next shape.
        context.beginPath();
        return;
    }
    context.setStrokeColor(color);
    context.setLineWidth(width);
    context.setLineJoin(pf::GraphicsContext::LineJoin::Round);
    context.strokePath();
}

}  // namespace symbolart
