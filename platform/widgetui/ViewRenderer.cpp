/*
 * Paints a laid-out tree onto a Cairo context, working in points with the frames exactly as layout
 * produced them. Each node resolves its colour, then paints its background, its own content and
 * its children, so later siblings cover earlier ones. Nodes with opacity, blending or flattening
 * are first painted into a group that is then composited as one picture. `render` wraps this in a
 * bitmap and sets the scale from points to pixels; `draw` can also be used on a caller's own
 * context.
 */
#include "platform/widgetui/ViewRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/CairoSurface.h"
#include "platform/graphics/PictureSurface.h"
#include "platform/graphics/text/AttributedString.h"
#include "platform/graphics/text/TextLayout.h"
#include "platform/widgetui/SystemSymbols.h"

namespace pf {

namespace {

// Modes without a case here are painted as ordinary source-over.
cairo_operator_t cairoOperator(GraphicsContext::BlendMode mode) {
    using B = GraphicsContext::BlendMode;
    switch (mode) {
        case B::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
        case B::Multiply: return CAIRO_OPERATOR_MULTIPLY;
        case B::Screen: return CAIRO_OPERATOR_SCREEN;
        case B::Overlay: return CAIRO_OPERATOR_OVERLAY;
        case B::PlusLighter: return CAIRO_OPERATOR_ADD;
        default: return CAIRO_OPERATOR_OVER;
    }
}

void setSource(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha()); }

// A rounded rectangle with corners that ease into the sides, as continuous corners do.
void continuousRoundedRect(cairo_t* cr, const Rect& r, double rx, double ry) {
    rx = std::min(rx, r.width / 2);
    ry = std::min(ry, r.height / 2);
    if (rx <= 0 || ry <= 0) {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return;
    }
    const double k = 0.62;  // control points pulled further in than a circle's 0.55
    cairo_new_path(cr);
    cairo_move_to(cr, r.x + rx, r.y);
    cairo_line_to(cr, r.maxX() - rx, r.y);
    // The control points lie `1 - k` of the radius from the corner: with a radius of 10 they are
    // 3.8 away, along the side each curve leaves or joins.
    cairo_curve_to(cr, r.maxX() - rx * (1 - k), r.y, r.maxX(), r.y + ry * (1 - k), r.maxX(), r.y + ry);
    cairo_line_to(cr, r.maxX(), r.maxY() - ry);
    cairo_curve_to(cr, r.maxX(), r.maxY() - ry * (1 - k), r.maxX() - rx * (1 - k), r.maxY(), r.maxX() - rx, r.maxY());
    cairo_line_to(cr, r.x + rx, r.maxY());
    cairo_curve_to(cr, r.x + rx * (1 - k), r.maxY(), r.x, r.maxY() - ry * (1 - k), r.x, r.maxY() - ry);
    cairo_line_to(cr, r.x, r.y + ry);
    cairo_curve_to(cr, r.x, r.y + ry * (1 - k), r.x + rx * (1 - k), r.y, r.x + rx, r.y);
    cairo_close_path(cr);
}

void drawText(cairo_t* cr, const LaidOutView& laid, const Color& color) {
    const View& v = *laid.view;
    TextAttributes attributes;
    const bool semibold = v.font_ && v.font_->semibold;
    attributes.font = Font::systemFontOfSize(laid.fontSize.value_or(ViewMetrics::kDefaultTextSize),
                                             semibold ? Font::Weight::Semibold : Font::Weight::Regular);
    attributes.foregroundColor = color;
    TextLayout::Options options;
    options.numberOfLines = 1;
    options.lineBreakMode = LineBreakMode::TruncateTail;
    // Half a point more than the frame keeps a rounding difference from cutting a text that was
    // measured to fit. The options otherwise match those used for measuring, and must go on doing
    // so.
    TextLayout layout(AttributedString(laid.text, attributes), Size{laid.frame.width + 0.5, 0}, options);
    layout.draw(cr, laid.frame.origin());
}

// The picture scaled into `frame` (kept in proportion when it fits), in its own colours or, as a
// template, in `tint`.
void drawPicture(cairo_t* cr, const View& v, const Rect& frame, const Color& tint) {
    if (!v.picture_ || frame.width <= 0 || frame.height <= 0) return;
    auto surface = CairoSurface::forDrawing(*v.picture_);
    if (!surface) return;
    // Factors from picture pixels to points, so the picture's own scale drops out. A picture of
    // 120 by 60 pixels in a frame of 40 by 40 gives 0.33 and 0.67; in proportion it takes 0.33 and
    // becomes 40 by 20, centered with 10 above and below.
    double sx = frame.width / v.picture_->width(), sy = frame.height / v.picture_->height();
    if (v.fit_ || !v.resizable_) sx = sy = std::min(sx, sy);
    const double width = v.picture_->width() * sx, height = v.picture_->height() * sy;
    cairo_save(cr);
    cairo_translate(cr, frame.x + (frame.width - width) / 2, frame.y + (frame.height - height) / 2);
    cairo_scale(cr, sx, sy);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface.get());
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    const bool tinted = v.template_ || v.picture_->renderingMode() == Image::RenderingMode::AlwaysTemplate;
    if (tinted) {
        setSource(cr, tint);
        // A mask uses the picture's alpha alone, so its own colours are ignored and the tint shows
        // through its shape.
        cairo_mask(cr, pattern);
    } else {
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
    }
    // Drops this function's reference; the context holds its own for as long as the pattern is its
    // source.
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

// Paints a node's own content. Containers have none and fall through to the default.
void drawLeaf(cairo_t* cr, const LaidOutView& laid, const Color& color) {
    const View& v = *laid.view;
    switch (v.kind_) {
        case View::Kind::text:
            return drawText(cr, laid, color);
        case View::Kind::image:
            if (v.isSymbol_) return SystemSymbols::draw(cr, v.imageName_, laid.frame, color);
            return drawPicture(cr, v, laid.frame, color);
        case View::Kind::roundedRectangle:
            continuousRoundedRect(cr, laid.frame, v.cornerWidth_, v.cornerHeight_);
            setSource(cr, color);
            cairo_fill(cr);
            return;
        case View::Kind::linearGradient: {
            // Also keeps `size() - 1` below from wrapping around.
            if (v.gradient_.empty()) return;
            cairo_pattern_t* pattern = cairo_pattern_create_linear(0, laid.frame.y, 0, laid.frame.maxY());
            // Spreads the stops evenly from top to bottom: three colours land at 0, 0.5 and 1. A
            // single colour divides by 1 rather than 0 and lands at 0.
            const double last = static_cast<double>(std::max<std::size_t>(v.gradient_.size() - 1, 1));
            for (std::size_t i = 0; i < v.gradient_.size(); ++i) {
                const Color& c = v.gradient_[i];
                cairo_pattern_add_color_stop_rgba(pattern, static_cast<double>(i) / last, c.red(), c.green(), c.blue(), c.alpha());
            }
            cairo_rectangle(cr, laid.frame.x, laid.frame.y, laid.frame.width, laid.frame.height);
            cairo_set_source(cr, pattern);
            cairo_fill(cr);
            cairo_pattern_destroy(pattern);
            return;
        }
        default:
            return;
    }
}

}  // namespace

void ViewRenderer::draw(cairo_t* cr, const LaidOutView& laid, const Color& inherited) {
    const View& v = *laid.view;
    const Color color = v.foreground_.value_or(inherited);
    // Without a group, opacity would apply to every shape separately and overlapping children
    // would show through one another. Plain views skip it, which saves an intermediate surface.
    const bool group = v.opacity_ < 1 || v.flattened_ || v.blend_.has_value();
    if (group) cairo_push_group(cr);
    for (const LaidOutView& background : laid.background) draw(cr, background, color);
    drawLeaf(cr, laid, color);
    for (const LaidOutView& child : laid.children) draw(cr, child, color);
    if (!group) return;
    cairo_pop_group_to_source(cr);
    cairo_save(cr);
    // Set after the group is popped, so the blend acts between the finished subtree and what lies
    // behind it, not among the views inside. The save and restore keep the operator from reaching
    // later siblings.
    if (v.blend_) cairo_set_operator(cr, cairoOperator(*v.blend_));
    cairo_paint_with_alpha(cr, std::clamp(v.opacity_, 0.0, 1.0));
    cairo_restore(cr);
}

std::optional<Image> ViewRenderer::render(const LaidOutView& root, double scale, Error* error) {
    // Rounded up so a fraction of a pixel at the edge isn't lost: 50.3 points at scale 2 make 101
    // pixels. An empty root still gets a bitmap of one pixel by one.
    const int width = static_cast<int>(std::ceil(root.frame.width * scale));
    const int height = static_cast<int>(std::ceil(root.frame.height * scale));
    // The picture takes the memory drawn into.
    std::optional<PictureSurface> surface = PictureSurface::create(std::max(width, 1), std::max(height, 1), false);
    if (!surface) return std::nullopt;
    cairo_t* cr = cairo_create(surface->surface());
    // From here on, drawing is in points. There is no translation, so the root's frame is expected
    // at the origin, where `layOut` puts it.
    cairo_scale(cr, scale, scale);
    draw(cr, root, Color(0, 0, 0, 1));
    // The context goes before the surface gives up its pixels, so nothing is left that could still
    // draw into them.
    cairo_destroy(cr);
    return surface->takeImage(error);
}

}  // namespace pf
