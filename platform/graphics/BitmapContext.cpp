#include "platform/graphics/BitmapContext.h"

#include <cairo.h>

#include <numbers>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/graphics/CairoSurface.h"

namespace pf {

struct BitmapContext::Canvas {
    struct Release {
        void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
    };
    CairoSurface::Pointer surface;
    std::unique_ptr<cairo_t, Release> cairo;
};

namespace {

std::nullopt_t fail(Error* error, std::int64_t code, const std::string& why) {
    Log::write("bitmap context: " + why);
    if (error) *error = Error::withDescription(BitmapContext::kErrorDomain, code, why);
    return std::nullopt;
}

}  // namespace

std::optional<BitmapContext> BitmapContext::create(int width, int height, Format format, Error* error) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width <= 0 || height <= 0 || width > Image::kMaximumDimension || height > Image::kMaximumDimension) {
        return fail(error, kInvalidSize, "no bitmap of " + size);
    }
    auto canvas = std::make_unique<Canvas>();
    canvas->surface = CairoSurface::create(width, height, format == Format::OpaqueRGB);
    if (!canvas->surface) return fail(error, kInvalidSize, "no surface of " + size);
    canvas->cairo.reset(cairo_create(canvas->surface.get()));
    if (cairo_status(canvas->cairo.get()) != CAIRO_STATUS_SUCCESS) return fail(error, kInvalidSize, "no context");
    // Cairo counts rows from the top; the platform's bitmaps count y up from the bottom edge.
    cairo_translate(canvas->cairo.get(), 0, height);
    cairo_scale(canvas->cairo.get(), 1, -1);
    cairo_set_line_width(canvas->cairo.get(), 1);
    return BitmapContext(width, height, format, std::move(canvas));
}

BitmapContext::BitmapContext(int width, int height, Format format, std::unique_ptr<Canvas> canvas)
    : width_(width), height_(height), format_(format), canvas_(std::move(canvas)) {}

BitmapContext::~BitmapContext() = default;
BitmapContext::BitmapContext(BitmapContext&&) noexcept = default;
BitmapContext& BitmapContext::operator=(BitmapContext&&) noexcept = default;

void BitmapContext::translate(double dx, double dy) { cairo_translate(canvas_->cairo.get(), dx, dy); }

void BitmapContext::scale(double sx, double sy) { cairo_scale(canvas_->cairo.get(), sx, sy); }

void BitmapContext::setFillColor(const Color& color) { fill_ = color; }

void BitmapContext::setStrokeColor(const Color& color) { stroke_ = color; }

void BitmapContext::setLineWidth(double width) { cairo_set_line_width(canvas_->cairo.get(), width); }

void BitmapContext::fillPath() {
    cairo_t* cairo = canvas_->cairo.get();
    cairo_set_source_rgba(cairo, fill_.red(), fill_.green(), fill_.blue(), fill_.alpha());
    cairo_fill(cairo);
}

void BitmapContext::strokePath() {
    cairo_t* cairo = canvas_->cairo.get();
    cairo_set_source_rgba(cairo, stroke_.red(), stroke_.green(), stroke_.blue(), stroke_.alpha());
    cairo_stroke(cairo);
}

void BitmapContext::addEllipse(const Rect& rect) {
    cairo_t* cairo = canvas_->cairo.get();
    if (rect.width == 0 || rect.height == 0) return;
    // The unit circle scaled into the rect; the path keeps its shape after the scale is undone,
    // so the stroke keeps one width all round.
    cairo_save(cairo);
    cairo_translate(cairo, rect.x + rect.width / 2, rect.y + rect.height / 2);
    cairo_scale(cairo, rect.width / 2, rect.height / 2);
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_close_path(cairo);
    cairo_restore(cairo);
}

void BitmapContext::fillRect(const Rect& rect) {
    cairo_rectangle(canvas_->cairo.get(), rect.x, rect.y, rect.width, rect.height);
    fillPath();
}

void BitmapContext::strokeRect(const Rect& rect) {
    cairo_rectangle(canvas_->cairo.get(), rect.x, rect.y, rect.width, rect.height);
    strokePath();
}

void BitmapContext::fillEllipse(const Rect& rect) {
    addEllipse(rect);
    fillPath();
}

void BitmapContext::strokeEllipse(const Rect& rect) {
    addEllipse(rect);
    strokePath();
}

void BitmapContext::drawImage(const Image& image, const Rect& rect) {
    if (rect.width == 0 || rect.height == 0) return;
    CairoSurface::Pointer source = CairoSurface::fromImage(image);
    if (!source) {
        Log::write("bitmap context: a picture of " + std::to_string(image.width()) + "x" +
                   std::to_string(image.height()) + " cannot be drawn");
        return;
    }
    cairo_t* cairo = canvas_->cairo.get();
    cairo_save(cairo);
    // Picture rows run downwards: its row 0 goes to the rect's top edge.
    cairo_translate(cairo, rect.x, rect.y + rect.height);
    cairo_scale(cairo, rect.width / image.width(), -rect.height / image.height());
    cairo_set_source_surface(cairo, source.get(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cairo);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_rectangle(cairo, 0, 0, image.width(), image.height());
    cairo_fill(cairo);
    cairo_restore(cairo);
}

std::optional<Image> BitmapContext::makeImage(Error* error) const {
    return CairoSurface::toImage(canvas_->surface.get(), error);
}

}  // namespace pf
