/*
 * Turns the platform's drawing calls into Cairo calls on one cairo_t. Cairo holds the path, clip,
 * transform and line style; the State stack beside it holds the colours, global alpha, shadow,
 * font and the like, and saveGState and restoreGState move both together. Shapes build Cairo's
 * current path, then fillCurrent or strokeCurrent picks the source through setSourceColor and
 * paints inside drawComposited, which adds the shadow and the group opacity. Pictures, gradients
 * and text go through drawComposited as well.
 */
#include "platform/graphics/GraphicsContext.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/graphics/CairoSurface.h"
#include "platform/graphics/Image.h"

namespace pf {
namespace {

// One per thread and not owned: a context must outlive the scope that made it current.
thread_local GraphicsContext* currentContext = nullptr;

cairo_operator_t cairoOperator(GraphicsContext::BlendMode mode) {
    using B = GraphicsContext::BlendMode;
    switch (mode) {
        case B::Normal: return CAIRO_OPERATOR_OVER;
        case B::Multiply: return CAIRO_OPERATOR_MULTIPLY;
        case B::Screen: return CAIRO_OPERATOR_SCREEN;
        case B::Overlay: return CAIRO_OPERATOR_OVERLAY;
        case B::Darken: return CAIRO_OPERATOR_DARKEN;
        case B::Lighten: return CAIRO_OPERATOR_LIGHTEN;
        case B::ColorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
        case B::ColorBurn: return CAIRO_OPERATOR_COLOR_BURN;
        case B::SoftLight: return CAIRO_OPERATOR_SOFT_LIGHT;
        case B::HardLight: return CAIRO_OPERATOR_HARD_LIGHT;
        case B::Difference: return CAIRO_OPERATOR_DIFFERENCE;
        case B::Exclusion: return CAIRO_OPERATOR_EXCLUSION;
        case B::Hue: return CAIRO_OPERATOR_HSL_HUE;
        case B::Saturation: return CAIRO_OPERATOR_HSL_SATURATION;
        case B::Color: return CAIRO_OPERATOR_HSL_COLOR;
        case B::Luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
        case B::Clear: return CAIRO_OPERATOR_CLEAR;
        case B::Copy: return CAIRO_OPERATOR_SOURCE;
        case B::SourceIn: return CAIRO_OPERATOR_IN;
        case B::SourceOut: return CAIRO_OPERATOR_OUT;
        case B::SourceAtop: return CAIRO_OPERATOR_ATOP;
        case B::DestinationOver: return CAIRO_OPERATOR_DEST_OVER;
        case B::DestinationIn: return CAIRO_OPERATOR_DEST_IN;
        case B::DestinationOut: return CAIRO_OPERATOR_DEST_OUT;
        case B::DestinationAtop: return CAIRO_OPERATOR_DEST_ATOP;
        case B::XOR: return CAIRO_OPERATOR_XOR;
        case B::PlusLighter: return CAIRO_OPERATOR_ADD;
    }
    return CAIRO_OPERATOR_OVER;
}

cairo_matrix_t cairoMatrix(const AffineTransform& t) {
    cairo_matrix_t m;
    // Cairo takes xx, yx, xy, yy, x0, y0, which is the same order as a, b, c, d, tx, ty; ctm()
    // relies on it in the other direction.
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

// Where pixel (px, py) of a picture lands in `rect` once its orientation is applied: the picture
// stands upright in a y-down space.
AffineTransform orientedPlacement(const Image& image, const Rect& rect) {
    const double w = image.width();
    const double h = image.height();
    const double rw = rect.width;
    const double rh = rect.height;
    // Each case maps (px, py) to fractions (u, v) of the rect: u = ... , v = ... .
    using O = Image::Orientation;
    AffineTransform unit;  // pixel → (u, v)
    switch (image.orientation()) {
        case O::Up: unit = {1 / w, 0, 0, 1 / h, 0, 0}; break;
        case O::Down: unit = {-1 / w, 0, 0, -1 / h, 1, 1}; break;
        case O::Left: unit = {0, -1 / w, 1 / h, 0, 0, 1}; break;
        // A quarter turn clockwise: u = 1 - py / h and v = px / w, so the first pixel lands at the
        // top right, (1, 0).
        case O::Right: unit = {0, 1 / w, -1 / h, 0, 1, 0}; break;
        case O::UpMirrored: unit = {-1 / w, 0, 0, 1 / h, 1, 0}; break;
        case O::DownMirrored: unit = {1 / w, 0, 0, -1 / h, 0, 1}; break;
        case O::LeftMirrored: unit = {0, 1 / w, 1 / h, 0, 0, 0}; break;
        case O::RightMirrored: unit = {0, -1 / w, -1 / h, 0, 1, 1}; break;
    }
    // The fractions are then stretched over the rect: (1, 0) in a rect 200 wide at (10, 20)
    // becomes (210, 20).
    return unit.concatenating({rw, 0, 0, rh, rect.x, rect.y});
}

}  // namespace

// What saveGState copies beyond Cairo's own state. The colours, alpha and shadow here take effect
// when something is drawn, not when they are set.
struct GraphicsContext::State {
    Color fill{0, 0, 0, 1};
    Color stroke{0, 0, 0, 1};
    double alpha = 1;
    BlendMode blend = BlendMode::Normal;
    Size shadowOffset{};
    double shadowBlur = 0;
    std::optional<Color> shadowColor;
    AffineTransform textMatrix{};
    Font font = Font::systemFontOfSize(12);
    TextDrawingMode textMode = TextDrawingMode::Fill;
    InterpolationQuality interpolation = InterpolationQuality::Default;
};

struct GraphicsContext::Canvas {
    cairo_t* cairo = nullptr;
    // Starts with one state, and restoreGState never takes the last, so state() has an element to
    // answer. Its reference is good only until the next save or restore, since the vector may move
    // its elements.
    std::vector<State> states{State{}};

    State& state() { return states.back(); }
    ~Canvas() {
        if (cairo) cairo_destroy(cairo);
    }
};

GraphicsContext::GraphicsContext(cairo_surface_t* surface) : canvas_(std::make_unique<Canvas>()) {
    canvas_->cairo = cairo_create(surface);
    cairo_set_line_width(canvas_->cairo, 1);
    cairo_set_miter_limit(canvas_->cairo, 10);
}

// Defined here because Canvas is a complete type only from this point on, and the unique_ptr needs
// that to destroy it. A moved-from context has no canvas left, so drawing on it would follow a
// null pointer.
GraphicsContext::~GraphicsContext() = default;
GraphicsContext::GraphicsContext(GraphicsContext&&) noexcept = default;
GraphicsContext& GraphicsContext::operator=(GraphicsContext&&) noexcept = default;

GraphicsContext* GraphicsContext::current() { return currentContext; }

// Scopes nest like a stack on one thread: each remembers the context before it, so they must end
// in the reverse order of their start.
GraphicsContext::CurrentScope::CurrentScope(GraphicsContext& context) : previous_(currentContext) {
    currentContext = &context;
}

GraphicsContext::CurrentScope::~CurrentScope() { currentContext = previous_; }

cairo_t* GraphicsContext::cairo() const { return canvas_->cairo; }

void GraphicsContext::saveGState() {
    cairo_save(cairo());
    canvas_->states.push_back(canvas_->state());
}

void GraphicsContext::restoreGState() {
    // An unmatched cairo_restore would put the cairo_t in an error state for good, after which it
    // draws nothing more.
    if (canvas_->states.size() <= 1) {
        Log::write("graphics context: restore without a saved state");
        return;
    }
    canvas_->states.pop_back();
    cairo_restore(cairo());
}

void GraphicsContext::translate(double dx, double dy) { cairo_translate(cairo(), dx, dy); }
void GraphicsContext::scale(double sx, double sy) { cairo_scale(cairo(), sx, sy); }
void GraphicsContext::rotate(double radians) { cairo_rotate(cairo(), radians); }

void GraphicsContext::concatCTM(const AffineTransform& transform) {
    const cairo_matrix_t m = cairoMatrix(transform);
    // The new transform applies to coordinates first and the existing one after it, as with
    // translate, scale and rotate.
    cairo_transform(cairo(), &m);
}

AffineTransform GraphicsContext::ctm() const {
    cairo_matrix_t m;
    cairo_get_matrix(cairo(), &m);
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

void GraphicsContext::setFillColor(const Color& color) { canvas_->state().fill = color; }
void GraphicsContext::setStrokeColor(const Color& color) { canvas_->state().stroke = color; }
const Color& GraphicsContext::fillColor() const { return canvas_->state().fill; }
const Color& GraphicsContext::strokeColor() const { return canvas_->state().stroke; }
void GraphicsContext::setLineWidth(double width) { cairo_set_line_width(cairo(), std::max(width, 0.0)); }

void GraphicsContext::setLineCap(LineCap cap) {
    cairo_set_line_cap(cairo(), cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT);
}

void GraphicsContext::setLineJoin(LineJoin join) {
    cairo_set_line_join(cairo(), join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                 : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                           : CAIRO_LINE_JOIN_MITER);
}

void GraphicsContext::setMiterLimit(double limit) { cairo_set_miter_limit(cairo(), limit); }

void GraphicsContext::setLineDash(double phase, const std::vector<double>& lengths) {
    // Cairo treats a negative length, or lengths that are all 0, as an error that stops the
    // context from drawing. Such lists, and an empty one, mean a solid line here: {0, 0} is solid,
    // {4, 0} is passed on.
    const bool drawable = std::any_of(lengths.begin(), lengths.end(), [](double l) { return l > 0; }) &&
                          std::none_of(lengths.begin(), lengths.end(), [](double l) { return l < 0; });
    if (!drawable) {
        cairo_set_dash(cairo(), nullptr, 0, 0);
        return;
    }
    cairo_set_dash(cairo(), lengths.data(), static_cast<int>(lengths.size()), phase);
}

// Cairo has no global alpha; this one is multiplied into colours, gradient stops, pictures and
// text as they are drawn.
void GraphicsContext::setAlpha(double alpha) { canvas_->state().alpha = std::clamp(alpha, 0.0, 1.0); }

void GraphicsContext::setBlendMode(BlendMode mode) {
    canvas_->state().blend = mode;
    cairo_set_operator(cairo(), cairoOperator(mode));
}

void GraphicsContext::setShouldAntialias(bool antialias) {
    cairo_set_antialias(cairo(), antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void GraphicsContext::setInterpolationQuality(InterpolationQuality quality) {
    canvas_->state().interpolation = quality;
}

GraphicsContext::InterpolationQuality GraphicsContext::interpolationQuality() const {
    return canvas_->state().interpolation;
}

void GraphicsContext::setShadow(const Size& offset, double blur, const std::optional<Color>& color) {
    State& state = canvas_->state();
    state.shadowOffset = offset;
    state.shadowBlur = std::max(blur, 0.0);
    state.shadowColor = color;
}

void GraphicsContext::beginPath() { cairo_new_path(cairo()); }
void GraphicsContext::moveTo(double x, double y) { cairo_move_to(cairo(), x, y); }

void GraphicsContext::addLineTo(double x, double y) {
    if (!cairo_has_current_point(cairo())) {
        cairo_move_to(cairo(), x, y);
        return;
    }
    cairo_line_to(cairo(), x, y);
}

void GraphicsContext::addCurveTo(double cp1x, double cp1y, double cp2x, double cp2y, double x, double y) {
    if (!cairo_has_current_point(cairo())) cairo_move_to(cairo(), cp1x, cp1y);
    cairo_curve_to(cairo(), cp1x, cp1y, cp2x, cp2y, x, y);
}

void GraphicsContext::addQuadCurveTo(double cpx, double cpy, double x, double y) {
    double sx = cpx, sy = cpy;
    if (cairo_has_current_point(cairo())) cairo_get_current_point(cairo(), &sx, &sy);
    // A quadratic curve is a cubic whose controls lie two thirds of the way from each end to the
    // single control: from (0, 0) by (30, 30) to (60, 0) gives (20, 20) and (40, 20).
    addCurveTo(sx + 2.0 / 3 * (cpx - sx), sy + 2.0 / 3 * (cpy - sy), x + 2.0 / 3 * (cpx - x),
               y + 2.0 / 3 * (cpy - y), x, y);
}

void GraphicsContext::addArc(double x, double y, double radius, double startAngle, double endAngle,
                             bool clockwise) {
    // Straight on the current sub-path, as the platform joins an arc to what comes before it: a
    // rounded rectangle of four arcs stays one closed shape.
    if (clockwise) {
        // cairo_arc_negative runs towards falling angles and cairo_arc towards growing ones, so
        // clockwise here is clockwise to the eye where y points up.
        cairo_arc_negative(cairo(), x, y, radius, startAngle, endAngle);
    } else {
        cairo_arc(cairo(), x, y, radius, startAngle, endAngle);
    }
}

void GraphicsContext::addRect(const Rect& rect) { Path::rect(rect).addTo(cairo()); }
void GraphicsContext::addEllipseInRect(const Rect& rect) { Path::ellipseInRect(rect).addTo(cairo()); }
void GraphicsContext::addPath(const Path& path) { path.addTo(cairo()); }
void GraphicsContext::closePath() { cairo_close_path(cairo()); }

bool GraphicsContext::isPathEmpty() const {
    cairo_path_t* path = cairo_copy_path(cairo());
    // cairo_copy_path hands over a copy that has to be destroyed; for a context in an error state
    // it holds no data, so that reads as empty.
    const bool empty = path->num_data == 0;
    cairo_path_destroy(path);
    return empty;
}

Rect GraphicsContext::pathBoundingBox() const {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_path_extents(cairo(), &x1, &y1, &x2, &y2);
    return {x1, y1, x2 - x1, y2 - y1};
}

namespace {

// The repeated picture resampled once to whole device pixels, when its tile covers a whole number of
// them on an axis-aligned grid: Pixman then copies it tile by tile instead of filtering every pixel
// of the fill. The phase moves to the nearest device pixel (less than half a pixel).
bool setDevicePattern(cairo_t* cr, cairo_surface_t* tile, const Image& image, const AffineTransform& device) {
    // Written as !(x > 0) so that NaN is refused too. A y-up context has a negative d and takes
    // the general way in setSourceColor.
    if (device.b != 0 || device.c != 0 || !(device.a > 0) || !(device.d > 0) || !device.isFinite()) return false;
    // Tile size in device pixels: 20 picture pixels at scale 2 under a CTM of 3 make 30. Under
    // 1.25 a 10-pixel tile of scale 1 makes 12.5 and is refused below.
    const double width = image.width() * device.a / image.scale();
    const double height = image.height() * device.d / image.scale();
    if (width < 1 || height < 1 || width > 4096 || height > 4096) return false;
    if (width != std::floor(width) || height != std::floor(height)) return false;
    CairoSurface::Pointer resampled = CairoSurface::create(static_cast<int>(width), static_cast<int>(height), false);
    if (!resampled) return false;
    cairo_t* painter = cairo_create(resampled.get());
    cairo_scale(painter, width / image.width(), height / image.height());
    cairo_pattern_t* source = cairo_pattern_create_for_surface(tile);
    // Repeating the source lets the filter take its neighbours from the opposite edge, so the
    // resampled tile still joins without a seam.
    cairo_pattern_set_extend(source, CAIRO_EXTEND_REPEAT);
    cairo_set_source(painter, source);
    cairo_set_operator(painter, CAIRO_OPERATOR_SOURCE);
    cairo_paint(painter);
    cairo_pattern_destroy(source);
    const bool drawn = cairo_status(painter) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(painter);
    if (!drawn) return false;
    cairo_surface_flush(resampled.get());
    // The pattern holds a reference to the resampled surface, whose pixels have to outlive this
    // function.
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(resampled.get());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t matrix;
    // A pattern matrix maps user space to pattern pixels. Taking round(tx) off the device position
    // leaves a whole-pixel shift: with tx = 10.3, device position 12.5 reads pattern position 2.5,
    // the centre of a tile pixel, so nearest-pixel filtering is exact.
    cairo_matrix_init(&matrix, device.a, 0, 0, device.d, device.tx - std::round(device.tx),
                      device.ty - std::round(device.ty));
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
    return true;
}

}  // namespace

// Answers the alpha the caller still has to apply. A plain colour carries it in the source and
// gives 1; a picture cannot, so its alpha comes back; 0 can also mean that there is no tile and
// the source was not changed.
double GraphicsContext::setSourceColor(const Color& color) {
    const double alpha = canvas_->state().alpha * color.alpha();
    const std::shared_ptr<const Image>& image = color.patternImage();
    if (!image) {
        cairo_set_source_rgba(cairo(), color.red(), color.green(), color.blue(), alpha);
        return 1;
    }
    CairoSurface::Pointer tile = CairoSurface::forDrawing(*image);
    if (!tile) return 0;
    const AffineTransform device = ctm();
    if (setDevicePattern(cairo(), tile.get(), *image, device)) return alpha;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile.get());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    // The pattern's pixels are laid out at the picture's scale from the user space's origin.
    cairo_matrix_t matrix;
    // User x = 1 reads pixel 2 of a picture at scale 2, so a tile of 40 pixels spans 20 units.
    cairo_matrix_init_scale(&matrix, image->scale(), image->scale());
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_set_source(cairo(), pattern);
    cairo_pattern_destroy(pattern);
    return alpha;
}

namespace {

// A blurred shadow is approximated by copies of the shape's alpha spread over the blur's square.
void paintShadow(cairo_t* cr, cairo_pattern_t* shape, const Size& offset, double blur, const Color& color,
                 double alpha) {
    // With blur 8 the copies sit at -4, 0 and 4 along both axes, nine in all, each with a ninth of
    // the alpha: 0.9 becomes 0.1. Without blur there is one copy at full alpha.
    const int steps = blur > 0 ? 3 : 1;
    const double each = color.alpha() * alpha / (steps * steps);
    for (int i = 0; i < steps; ++i) {
        for (int j = 0; j < steps; ++j) {
            const double dx = steps > 1 ? blur * (i - 1) / 2 : 0;
            const double dy = steps > 1 ? blur * (j - 1) / 2 : 0;
            cairo_save(cr);
            cairo_translate(cr, offset.width + dx, offset.height + dy);
            cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), each);
            cairo_mask(cr, shape);
            cairo_restore(cr);
        }
    }
}

}  // namespace

void GraphicsContext::drawComposited(const std::function<void()>& draw, double opacity) {
    State& state = canvas_->state();
    const bool shadowed = state.shadowColor && state.shadowColor->alpha() > 0;
    if (!shadowed && opacity >= 1) {
        draw();
        return;
    }
    cairo_t* cr = cairo();
    // Hidden while draw runs, so that drawing nested inside does not cast its own shadow into the
    // group.
    const std::optional<Color> shadow = std::exchange(state.shadowColor, std::nullopt);
    cairo_push_group(cr);
    draw();
    cairo_pattern_t* group = cairo_pop_group(cr);
    // The state is fetched anew: draw may have saved and restored, and the states may have moved
    // in memory, leaving the earlier reference dangling. draw must leave as many states as it
    // found, or the shadow goes back to the wrong one.
    canvas_->state().shadowColor = shadow;
    const State& restored = canvas_->state();
    if (shadowed) paintShadow(cr, group, restored.shadowOffset, restored.shadowBlur, *shadow, restored.alpha * opacity);
    cairo_set_source(cr, group);
    cairo_paint_with_alpha(cr, std::clamp(opacity, 0.0, 1.0));
    cairo_pattern_destroy(group);
}

// Records the shape as drawComposited does but paints only its shadow; the group itself is thrown
// away. Returns at once, without calling shape, when the shadow has no colour or no alpha.
void GraphicsContext::drawShadowOf(const std::function<void()>& shape, double opacity) {
    State& state = canvas_->state();
    if (!state.shadowColor || state.shadowColor->alpha() <= 0) return;
    cairo_t* cr = cairo();
    const std::optional<Color> shadow = std::exchange(state.shadowColor, std::nullopt);
    cairo_push_group(cr);
    shape();
    cairo_pattern_t* group = cairo_pop_group(cr);
    canvas_->state().shadowColor = shadow;
    const State& restored = canvas_->state();
    paintShadow(cr, group, restored.shadowOffset, restored.shadowBlur, *shadow, restored.alpha * opacity);
    cairo_pattern_destroy(group);
}

void GraphicsContext::fillCurrent(FillRule rule, bool preserve) {
    cairo_t* cr = cairo();
    cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    drawComposited([&] {
        const double patternAlpha = setSourceColor(canvas_->state().fill);
        if (patternAlpha >= 1) {
            // The path is kept because cairo_save and cairo_push_group do not save it: the end of
            // the function decides whether a stroke still needs it.
            cairo_fill_preserve(cr);
            return;
        }
        // A pattern carries no alpha of its own: it is painted through the path at that alpha.
        cairo_save(cr);
        cairo_clip_preserve(cr);
        cairo_paint_with_alpha(cr, patternAlpha);
        cairo_restore(cr);
    });
    if (!preserve) cairo_new_path(cr);
}

void GraphicsContext::strokeCurrent(bool preserve) {
    cairo_t* cr = cairo();
    drawComposited([&] {
        setSourceColor(canvas_->state().stroke);  // a stroked pattern is drawn opaque
        cairo_stroke_preserve(cr);
    });
    if (!preserve) cairo_new_path(cr);
}

void GraphicsContext::fillPath(FillRule rule) { fillCurrent(rule, false); }
void GraphicsContext::strokePath() { strokeCurrent(false); }

void GraphicsContext::drawPath(PathDrawingMode mode) {
    switch (mode) {
        case PathDrawingMode::Fill: fillCurrent(FillRule::Winding, false); return;
        case PathDrawingMode::EOFill: fillCurrent(FillRule::EvenOdd, false); return;
        case PathDrawingMode::Stroke: strokeCurrent(false); return;
        case PathDrawingMode::FillStroke:
            // The stroke comes second so that its inner half lies over the fill. Each of the two
            // is composited alone, shadow included.
            fillCurrent(FillRule::Winding, true);
            strokeCurrent(false);
            return;
        case PathDrawingMode::EOFillStroke:
            fillCurrent(FillRule::EvenOdd, true);
            strokeCurrent(false);
            return;
    }
}

void GraphicsContext::fillRect(const Rect& rect) {
    beginPath();
    cairo_rectangle(cairo(), rect.x, rect.y, rect.width, rect.height);
    fillPath();
}

void GraphicsContext::strokeRect(const Rect& rect) {
    beginPath();
    cairo_rectangle(cairo(), rect.x, rect.y, rect.width, rect.height);
    strokePath();
}

void GraphicsContext::strokeRectWithWidth(const Rect& rect, double width) {
    // Line width lives in Cairo, so saving Cairo's state alone is enough to bring the old width
    // back.
    cairo_save(cairo());
    setLineWidth(width);
    strokeRect(rect);
    cairo_restore(cairo());
}

void GraphicsContext::clearRect(const Rect& rect) {
    cairo_t* cr = cairo();
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    // Goes straight to Cairo, past alpha, shadow and blend mode; the clip still holds, and the
    // restore brings the operator back.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
}

void GraphicsContext::fillEllipse(const Rect& rect) {
    beginPath();
    addEllipseInRect(rect);
    fillPath();
}

void GraphicsContext::strokeEllipse(const Rect& rect) {
    beginPath();
    addEllipseInRect(rect);
    strokePath();
}

void GraphicsContext::strokeLineSegments(const std::vector<Point>& points) {
    beginPath();
    // Points are taken in pairs: five give two segments and the last is left out. Writing i + 1 <
    // size() also covers an empty list, where size() - 1 would wrap round.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        moveTo(points[i].x, points[i].y);
        addLineTo(points[i + 1].x, points[i + 1].y);
    }
    strokePath();
}

void GraphicsContext::clip(FillRule rule) {
    cairo_set_fill_rule(cairo(), rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // Clips only ever narrow, by intersection, and the path is used up; restoreGState is what
    // widens the clip again.
    cairo_clip(cairo());
}

void GraphicsContext::clipToRect(const Rect& rect) {
    cairo_new_path(cairo());
    cairo_rectangle(cairo(), rect.x, rect.y, rect.width, rect.height);
    clip();
}

void GraphicsContext::drawMasked(const Image& mask, const Rect& rect, const std::function<void()>& draw) {
    // A zero extent would divide by zero or give a matrix Cairo cannot invert; draw is not called
    // then.
    if (rect.width == 0 || rect.height == 0 || mask.width() == 0 || mask.height() == 0) return;
    CairoSurface::Pointer coverage = CairoSurface::alphaFromImage(mask);
    if (!coverage) return;
    cairo_t* cr = cairo();
    cairo_push_group(cr);
    draw();
    // The group becomes the source before the transform changes below. Cairo fixes a source to the
    // user space in force when it is set, so the scaling moves only the mask pattern, not the
    // drawing.
    cairo_pop_group_to_source(cr);
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cr);
    // The mask's first row along the rect's edge of greatest y, as drawImage places pictures; its
    // edge pixels are repeated so that the rect's border is not faded.
    cairo_translate(cr, rect.x, rect.y + rect.height);
    // For a rect from y = 0 to 100 and a mask of 10 rows, row 0 starts at y = 100 and the last
    // ends at y = 0.
    cairo_scale(cr, rect.width / mask.width(), -rect.height / mask.height());
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(coverage.get());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

Rect GraphicsContext::clipBoundingBox() const {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cairo(), &x1, &y1, &x2, &y2);
    return {x1, y1, x2 - x1, y2 - y1};
}

namespace {

void addStops(cairo_pattern_t* pattern, const Gradient& gradient, double alpha) {
    for (const Gradient::Stop& stop : gradient.stops()) {
        const Color& c = stop.color;
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, c.red(), c.green(), c.blue(), c.alpha() * alpha);
    }
}

// Keeps the drawing to the side of the line through `at`, square to `direction`, that the
// direction points to.
// The half plane is cut off just past the current clip: a fixed "far away" corner can leave the
// range of Cairo's fixed-point coordinates, and the clip then drops the whole drawing.
void clipToHalfPlane(cairo_t* cr, const Point& at, Point direction) {
    const double length = std::hypot(direction.x, direction.y);
    // Start and end coincide: there is no side to keep, so the clip stays as it was.
    if (length == 0) return;
    direction = {direction.x / length, direction.y / length};
    const Point normal{-direction.y, direction.x};
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    // Reaches past the clip from at: the clip's diagonal plus the distance to its centre plus 1.
    // For a clip of 100 by 100 and at on the middle of its left edge that is 141.4 + 50 + 1 =
    // 192.4.
    const double far = std::hypot(x2 - x1, y2 - y1) + std::hypot(at.x - (x1 + x2) / 2, at.y - (y1 + y2) / 2) + 1;
    cairo_new_path(cr);
    cairo_move_to(cr, at.x + normal.x * far, at.y + normal.y * far);
    cairo_line_to(cr, at.x - normal.x * far, at.y - normal.y * far);
    cairo_line_to(cr, at.x - normal.x * far + direction.x * far, at.y - normal.y * far + direction.y * far);
    cairo_line_to(cr, at.x + normal.x * far + direction.x * far, at.y + normal.y * far + direction.y * far);
    cairo_close_path(cr);
    cairo_clip(cr);
}

}  // namespace

void GraphicsContext::drawLinearGradient(const Gradient& gradient, const Point& start, const Point& end,
                                         unsigned options) {
    if (gradient.stops().empty()) return;
    cairo_t* cr = cairo();
    cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    addStops(pattern, gradient, canvas_->state().alpha);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_save(cr);
    const Point direction = end - start;
    // The pad extend colours everything beyond both ends, so a side that was not asked for is
    // clipped away; the second line keeps what lies back towards the start.
    if (!(options & DrawsBeforeStartLocation)) clipToHalfPlane(cr, start, direction);
    if (!(options & DrawsAfterEndLocation)) clipToHalfPlane(cr, end, Point{-direction.x, -direction.y});
    // The group inside drawComposited inherits this source, so the lambda only has to paint.
    cairo_set_source(cr, pattern);
    drawComposited([cr] { cairo_paint(cr); });
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

void GraphicsContext::drawRadialGradient(const Gradient& gradient, const Point& startCenter, double startRadius,
                                         const Point& endCenter, double endRadius, unsigned options) {
    if (gradient.stops().empty()) return;
    cairo_t* cr = cairo();
    cairo_pattern_t* pattern =
        cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius, endCenter.x, endCenter.y, endRadius);
    addStops(pattern, gradient, canvas_->state().alpha);
    const bool pad = (options & DrawsBeforeStartLocation) || (options & DrawsAfterEndLocation);
    // Without padding, what the circles do not sweep stays transparent and the backdrop shows
    // through.
    cairo_pattern_set_extend(pattern, pad ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    cairo_save(cr);
    cairo_set_source(cr, pattern);
    drawComposited([cr] { cairo_paint(cr); });
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

namespace {

// Paints the picture's pixels mapped into user space by `placement`, inside `area`.
cairo_filter_t cairoFilter(GraphicsContext::InterpolationQuality quality) {
    using Q = GraphicsContext::InterpolationQuality;
    switch (quality) {
        case Q::None: return CAIRO_FILTER_NEAREST;
        case Q::Low: return CAIRO_FILTER_FAST;
        case Q::High: return CAIRO_FILTER_BEST;
        case Q::Default:
        case Q::Medium: break;
    }
    return CAIRO_FILTER_GOOD;
}

void paintPicture(cairo_t* cr, cairo_surface_t* pixels, const AffineTransform& placement, const Rect& area,
                  double alpha, GraphicsContext::InterpolationQuality quality) {
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    // The clip is set before the placement, while area still means user space; it also stops the
    // repeated edge pixels of the pad extend from running past the picture.
    cairo_clip(cr);
    const cairo_matrix_t m = cairoMatrix(placement);
    cairo_transform(cr, &m);
    cairo_set_source_surface(cr, pixels, 0, 0);
    // A borrowed pointer to the pattern just made by cairo_set_source_surface. Padding lets a
    // scaled picture's border blend with its own edge pixels rather than with transparency.
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, cairoFilter(quality));
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace

// Takes the pixels as stored, without the orientation, and stands them upright where y points up.
// A 50 by 50 picture in {0, 0, 100, 100} gets a y scale of -2 and an offset of 100, so row 0
// starts at y = 100 and the last row ends at y = 0.
void GraphicsContext::drawImage(const Image& image, const Rect& rect) {
    if (rect.width == 0 || rect.height == 0) return;
    CairoSurface::Pointer source = CairoSurface::forDrawing(image);
    if (!source) {
        Log::write("graphics context: a picture of " + std::to_string(image.width()) + "x" +
                   std::to_string(image.height()) + " cannot be drawn");
        return;
    }
    // Picture rows run downwards: its row 0 goes to the rect's edge of greatest y.
    const AffineTransform placement{rect.width / image.width(), 0, 0, -rect.height / image.height(), rect.x,
                                    rect.y + rect.height};
    drawComposited([&] { 
        paintPicture(cairo(), source.get(), placement, rect, canvas_->state().alpha, canvas_->state().interpolation);
    });
}

void GraphicsContext::drawImageInRect(const Image& image, const Rect& rect, BlendMode mode, double alpha) {
    if (rect.width == 0 || rect.height == 0) return;
    CairoSurface::Pointer source = CairoSurface::forDrawing(image);
    if (!source) return;
    cairo_t* cr = cairo();
    cairo_save(cr);
    // The mode goes to Cairo only and ends with the restore, so the context's own blend mode is
    // back for the next call.
    cairo_set_operator(cr, cairoOperator(mode));
    drawComposited([&] {
        paintPicture(cr, source.get(), orientedPlacement(image, rect), rect,
                     std::clamp(alpha, 0.0, 1.0) * canvas_->state().alpha, canvas_->state().interpolation);
    });
    cairo_restore(cr);
}

void GraphicsContext::drawImageAtPoint(const Image& image, const Point& point) {
    drawImageInRect(image, Rect::make(point, image.size()));
}

void GraphicsContext::setTextMatrix(const AffineTransform& matrix) { canvas_->state().textMatrix = matrix; }
AffineTransform GraphicsContext::textMatrix() const { return canvas_->state().textMatrix; }
// Kept outside State, so saving and restoring leave the text position where it is.
void GraphicsContext::setTextPosition(double x, double y) { textPosition_ = {x, y}; }
void GraphicsContext::setTextDrawingMode(TextDrawingMode mode) { canvas_->state().textMode = mode; }
void GraphicsContext::setFont(const Font& font) { canvas_->state().font = font; }

void GraphicsContext::showText(const std::string& text) {
    // This reference is read again after drawing, for the advance, so no state may be saved or
    // restored in between.
    const State& state = canvas_->state();
    TextAttributes attributes;
    attributes.font = state.font;
    // The global alpha is folded into the colours, since drawFirstLineAtCurrentPoint is not given
    // it.
    attributes.foregroundColor = state.fill.colorWithAlphaComponent(state.fill.alpha() * state.alpha);
    attributes.strokeColor = state.stroke.colorWithAlphaComponent(state.stroke.alpha() * state.alpha);
    const TextLayout line(AttributedString(text, attributes), {}, TextLayout::Options{1, LineBreakMode::Clip});
    const bool fill = state.textMode == TextDrawingMode::Fill || state.textMode == TextDrawingMode::FillStroke;
    const bool stroke = state.textMode == TextDrawingMode::Stroke || state.textMode == TextDrawingMode::FillStroke;
    if (fill || stroke) {
        cairo_t* cr = cairo();
        cairo_save(cr);
        // The transform set nearest the drawing acts first on the glyphs: they are flipped, then
        // go through the text matrix, then move to the text position.
        cairo_translate(cr, textPosition_.x, textPosition_.y);
        const cairo_matrix_t m = cairoMatrix(state.textMatrix);
        cairo_transform(cr, &m);
        // Glyph space has y pointing up, as the text matrix expects; Pango's points down.
        cairo_scale(cr, 1, -1);
        drawComposited([&] {
            cairo_move_to(cr, 0, 0);
            line.drawFirstLineAtCurrentPoint(cr, fill, stroke);
        });
        cairo_restore(cr);
    }
    // The text matrix turns the line's width into a step in user space, without its translation:
    // width 30 under a doubling moves the position by 60. The position also moves in a mode that
    // draws neither fill nor stroke, so later text falls in place.
    const Size advance = state.textMatrix.apply(Size{line.size().width, 0});
    textPosition_ = {textPosition_.x + advance.width, textPosition_.y + advance.height};
}

void GraphicsContext::showTextAtPoint(double x, double y, const std::string& text) {
    setTextPosition(x, y);
    showText(text);
}

void GraphicsContext::drawText(const AttributedString& text, const Rect& rect, const TextLayout::Options& options) {
    drawTextLayout(TextLayout(text, rect.size(), options), rect.origin());
}

void GraphicsContext::drawTextLayout(const TextLayout& layout, const Point& origin) {
    // The layout is given the Cairo context but not the State, so the global alpha is passed
    // along.
    drawComposited([&] { layout.draw(cairo(), origin, canvas_->state().alpha); });
}

Size GraphicsContext::drawTextAtPoint(const AttributedString& text, const Point& point) {
    const TextLayout layout(text, {}, TextLayout::optionsFor(text));
    drawComposited([&] { layout.draw(cairo(), point, canvas_->state().alpha); });
    return layout.size();
}

}  // namespace pf
