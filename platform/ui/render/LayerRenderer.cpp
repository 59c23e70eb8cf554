#include "platform/ui/render/LayerRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/ui/layer/Layer.h"
#include "platform/ui/layer/TiledLayer.h"

namespace pf::ui {
namespace {

const Color kPlaceholderFill = Color::colorWithWhite(0.88);
const Color kPlaceholderLines = Color::colorWithWhite(0.55);
constexpr double kPlaceholderFontSize = 10;

// An opaque layer's picture is put on whole device pixels when nothing turns it: layers side by
// side at any zoom (map tiles) then meet without a seam of half-covered pixels, where the
// picture below shows through twice as often as anywhere else.
Rect onDevicePixels(const GraphicsContext& context, const Rect& rect) {
    const AffineTransform m = context.ctm();
    if (m.b != 0 || m.c != 0 || m.a == 0 || m.d == 0 || !rect.isFinite()) return rect;
    const double left = (std::round(m.a * rect.minX() + m.tx) - m.tx) / m.a;
    const double right = (std::round(m.a * rect.maxX() + m.tx) - m.tx) / m.a;
    const double top = (std::round(m.d * rect.minY() + m.ty) - m.ty) / m.d;
    const double bottom = (std::round(m.d * rect.maxY() + m.ty) - m.ty) / m.d;
    return {std::min(left, right), std::min(top, bottom), std::fabs(right - left), std::fabs(bottom - top)};
}

// Where the contents picture goes in the bounds for the layer's gravity.
Rect contentsRect(const Layer& layer, const Image& image) {
    const Rect b = layer.bounds();
    const Size size = image.size();
    using G = Layer::ContentsGravity;
    const auto aspect = [&](bool fill) {
        if (size.width <= 0 || size.height <= 0) return b;
        const double sx = b.width / size.width;
        const double sy = b.height / size.height;
        const double s = fill ? std::max(sx, sy) : std::min(sx, sy);
        const Size fitted{size.width * s, size.height * s};
        return Rect{b.midX() - fitted.width / 2, b.midY() - fitted.height / 2, fitted.width, fitted.height};
    };
    const double left = b.minX(), right = b.maxX() - size.width, midX = b.midX() - size.width / 2;
    const double top = b.minY(), bottom = b.maxY() - size.height, midY = b.midY() - size.height / 2;
    switch (layer.contentsGravity()) {
        case G::Resize: return b;
        case G::ResizeAspect: return aspect(false);
        case G::ResizeAspectFill: return aspect(true);
        case G::Center: return {midX, midY, size.width, size.height};
        case G::Top: return {midX, top, size.width, size.height};
        case G::Bottom: return {midX, bottom, size.width, size.height};
        case G::Left: return {left, midY, size.width, size.height};
        case G::Right: return {right, midY, size.width, size.height};
        case G::TopLeft: return {left, top, size.width, size.height};
        case G::TopRight: return {right, top, size.width, size.height};
        case G::BottomLeft: return {left, bottom, size.width, size.height};
        case G::BottomRight: return {right, bottom, size.width, size.height};
    }
    return b;
}

// A picture that was asked for and is missing: a grey crossed box with its name.
void drawPlaceholder(const Layer& layer, GraphicsContext& context) {
    const Rect b = layer.bounds();
    context.saveGState();
    context.setFillColor(kPlaceholderFill);
    context.fillRect(b);
    context.setStrokeColor(kPlaceholderLines);
    context.setLineWidth(1);
    context.strokeRect(b.insetBy(0.5, 0.5));
    context.strokeLineSegments({{b.minX(), b.minY()}, {b.maxX(), b.maxY()}, {b.maxX(), b.minY()}, {b.minX(), b.maxY()}});
    TextAttributes attributes;
    attributes.font = Font::systemFontOfSize(kPlaceholderFontSize);
    attributes.foregroundColor = Color::colorWithWhite(0.25);
    const AttributedString name(layer.missingContentsName(), attributes);
    const Rect box = b.insetBy(2, 2);
    const TextLayout::Options options{1, LineBreakMode::TruncateMiddle, TextAlignment::Center};
    const double height = TextLayout(name, box.size(), options).size().height;
    context.clipToRect(b);
    context.drawText(name, {box.x, box.midY() - height / 2, box.width, height}, options);
    context.restoreGState();
}

void drawTiles(TiledLayer& layer, GraphicsContext& context, double zoom) {
    const double contentScale = zoom * layer.contentsScale();
    for (const TiledLayer::Tile& tile : layer.tilesFor(context.clipBoundingBox(), contentScale)) {
        const std::shared_ptr<const Image> image = tile.image ? tile.image : layer.drawTile(tile);
        if (image) context.drawImageInRect(*image, tile.rect);
    }
}

void renderTree(Layer& layer, GraphicsContext& context, double zoom);

bool castsShadow(const Layer& layer) {
    return layer.shadowOpacity() > 0 && layer.shadowColor().alpha() > 0 && !layer.masksToBounds();
}

// The area a shadow of `shape` can touch: the shape moved by the offset, spread by the blur and a
// pixel of edge.
Rect shadowSpread(const Layer& layer, const Rect& shape) {
    const Size offset = layer.shadowOffset();
    const double margin = layer.shadowRadius() + 1;  // the blur spreads half the radius, and a pixel of edge
    return shape.unionWith(shape.offsetBy(offset.width, offset.height)).insetBy(-margin, -margin);
}

// All that the layer and its sublayers can cover, shadows included, in the layer's space; never
// smaller than what they draw.
Rect drawnExtent(const Layer& layer) {
    Rect extent = layer.bounds();
    if (!layer.masksToBounds()) {
        if (const std::shared_ptr<const Image>& contents = layer.contents()) {
            extent = extent.unionWith(contentsRect(layer, *contents));
        }
        for (const std::shared_ptr<Layer>& sublayer : layer.sublayers()) {
            if (sublayer->isHidden() || sublayer->opacity() <= 0) continue;
            extent = extent.unionWith(sublayer->transformToSuperlayer().apply(drawnExtent(*sublayer)));
        }
    }
    if (!castsShadow(layer)) return extent;
    if (const std::optional<Path>& path = layer.shadowPath()) return extent.unionWith(shadowSpread(layer, path->boundingBox()));
    return shadowSpread(layer, extent);
}

// Clips to the whole device pixels around `rect` (in user space), so that a group pushed next is
// only as large as what it will hold.
void clipToPixelsAround(cairo_t* cr, const Rect& rect) {
    double xs[4] = {rect.minX(), rect.maxX(), rect.minX(), rect.maxX()};
    double ys[4] = {rect.minY(), rect.minY(), rect.maxY(), rect.maxY()};
    for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
    const auto [left, right] = std::minmax_element(std::begin(xs), std::end(xs));
    const auto [top, bottom] = std::minmax_element(std::begin(ys), std::end(ys));
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, std::floor(*left), std::floor(*top), std::ceil(*right) - std::floor(*left),
                    std::ceil(*bottom) - std::floor(*top));
    cairo_clip(cr);
    cairo_set_matrix(cr, &matrix);
}

// The shadow along the layer's shadow path. Its group covers the path, the blur and the offset
// only: a group of the whole picture would be cleared and masked nine times for each shadow.
void drawPathShadow(const Layer& layer, const Path& path, GraphicsContext& context) {
    context.saveGState();
    clipToPixelsAround(context.cairo(), shadowSpread(layer, path.boundingBox()));
    context.drawShadowOf(
        [&] {
            context.setFillColor(Color::blackColor());
            context.beginPath();
            context.addPath(path);
            context.fillPath();
        },
        layer.opacity());
    context.restoreGState();
}

// Everything of the layer that its opacity and mask apply to.
void renderBody(Layer& layer, GraphicsContext& context, double zoom) {
    const Rect b = layer.bounds();
    // Most layers neither clip nor fill: their outline is only built for one that does.
    std::optional<Path> outline;
    const auto outlined = [&]() -> const Path& {
        if (!outline) outline = Path::roundedRect(b, layer.cornerRadius());
        return *outline;
    };
    context.saveGState();
    if (layer.masksToBounds()) {
        context.beginPath();
        context.addPath(outlined());
        context.clip();
    }
    if (const std::optional<Color>& background = layer.backgroundColor(); background && (background->alpha() > 0 ||
                                                                                       background->patternImage())) {
        context.setFillColor(*background);
        context.beginPath();
        context.addPath(outlined());
        context.fillPath();
    }
    if (const std::shared_ptr<const Image>& contents = layer.contents()) {
        const Rect placed = contentsRect(layer, *contents);
        context.drawImageInRect(*contents, layer.isOpaque() ? onDevicePixels(context, placed) : placed);
    } else if (!layer.missingContentsName().empty()) {
        drawPlaceholder(layer, context);
    }
    context.saveGState();
    context.clipToRect(b);
    if (auto* tiled = dynamic_cast<TiledLayer*>(&layer)) {
        drawTiles(*tiled, context, zoom);
    } else {
        layer.drawInContext(context);
    }
    context.restoreGState();
    for (const std::shared_ptr<Layer>& sublayer : std::vector(layer.sublayers())) {
        context.saveGState();
        const AffineTransform toSuper = sublayer->transformToSuperlayer();
        context.concatCTM(toSuper);
        renderTree(*sublayer, context, zoom * toSuper.xScale());
        context.restoreGState();
    }
    if (layer.borderWidth() > 0 && layer.borderColor().alpha() > 0) {
        const double inset = layer.borderWidth() / 2;
        context.setStrokeColor(layer.borderColor());
        context.setLineWidth(layer.borderWidth());
        context.beginPath();
        context.addPath(Path::roundedRect(b.insetBy(inset, inset), std::max(0.0, layer.cornerRadius() - inset)));
        context.strokePath();
    }
    context.restoreGState();
}

// The body cut by the mask layer's alpha.
void renderMasked(Layer& layer, GraphicsContext& context, double zoom) {
    cairo_t* cr = context.cairo();
    cairo_push_group(cr);
    renderBody(layer, context, zoom);
    cairo_pattern_t* body = cairo_pop_group(cr);
    cairo_push_group(cr);
    Layer& mask = *layer.mask();
    context.saveGState();
    const AffineTransform toLayer = mask.transformToSuperlayer();
    context.concatCTM(toLayer);
    renderTree(mask, context, zoom * toLayer.xScale());
    context.restoreGState();
    cairo_pattern_t* alpha = cairo_pop_group(cr);
    cairo_set_source(cr, body);
    cairo_mask(cr, alpha);
    cairo_pattern_destroy(alpha);
    cairo_pattern_destroy(body);
}

void renderTree(Layer& layer, GraphicsContext& context, double zoom) {
    if (layer.isHidden() || layer.opacity() <= 0) return;
    const bool shadowed = castsShadow(layer);
    context.saveGState();
    if (layer.opacity() < 1 && !shadowed) {
        // The group a translucent layer is drawn in is as large as the clip: only the pixels it
        // can touch need clearing and blending back.
        if (const Rect extent = drawnExtent(layer); extent.isFinite()) clipToPixelsAround(context.cairo(), extent);
    }
    if (shadowed) {
        const Color shadow = layer.shadowColor().colorWithAlphaComponent(layer.shadowColor().alpha() *
                                                                         layer.shadowOpacity());
        context.setShadow(layer.shadowOffset(), layer.shadowRadius(), shadow);
        if (const std::optional<Path>& path = layer.shadowPath()) {
            drawPathShadow(layer, *path, context);
            context.setShadow({}, 0, std::nullopt);
        } else if (const Rect extent = drawnExtent(layer); extent.isFinite()) {
            // The shadow is cast by what the layer draws: its group, masked nine times, need only
            // hold that and the shadow's spread, not the whole picture.
            clipToPixelsAround(context.cairo(), extent);
        }
    }
    // The drawing holds one reference, small enough for the function to keep without allocating:
    // this runs for every layer of every picture.
    const struct {
        Layer& layer;
        GraphicsContext& context;
        double zoom;
    } body{layer, context, zoom};
    context.drawComposited(
        [&body] {
            if (body.layer.mask()) {
                renderMasked(body.layer, body.context, body.zoom);
            } else {
                renderBody(body.layer, body.context, body.zoom);
            }
        },
        layer.opacity());
    context.restoreGState();
}

}  // namespace

void LayerRenderer::render(Layer& layer, GraphicsContext& context) { renderTree(layer, context, 1); }

}  // namespace pf::ui
