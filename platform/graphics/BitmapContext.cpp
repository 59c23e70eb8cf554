/*
 * Makes a Cairo surface of the asked size and has GraphicsContext draw on it, with the axes
 * flipped once so that y points up. The size is checked before anything is made, then the surface,
 * then the context. A failing step goes through fail, which logs, fills the error if one was
 * passed and answers none.
 */
#include "platform/graphics/BitmapContext.h"

#include <cairo.h>

#include <string>

#include "platform/foundation/Log.h"
#include "platform/graphics/CairoSurface.h"

namespace pf {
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
    CairoSurface::Pointer surface = CairoSurface::create(width, height, format == Format::OpaqueRGB);
    if (!surface) return fail(error, kInvalidSize, "no surface of " + size);
    // The cairo_t takes its own reference to the surface, so the pixels outlive the local pointer.
    BitmapContext context(width, height, format, surface.get());
    if (cairo_status(context.cairo()) != CAIRO_STATUS_SUCCESS) return fail(error, kInvalidSize, "no context");
    return context;
}

BitmapContext::BitmapContext(int width, int height, Format format, cairo_surface_t* surface)
    : GraphicsContext(surface), width_(width), height_(height), format_(format) {
    // Cairo counts rows from the top; the platform's bitmaps count y up from the bottom edge.
    translate(0, height);
    // Device y is now height - y: in a bitmap 100 high, y = 0 is the bottom edge and y = 100 the
    // top.
    scale(1, -1);
}

std::optional<Image> BitmapContext::makeImage(Error* error) const {
    return CairoSurface::toImage(cairo_get_target(cairo()), error);
}

}  // namespace pf
