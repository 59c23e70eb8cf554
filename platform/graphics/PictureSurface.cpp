#include "platform/graphics/PictureSurface.h"

#include <utility>

namespace pf {

std::optional<PictureSurface> PictureSurface::create(int width, int height, bool opaque) {
    const cairo_format_t format = opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    if (width <= 0 || height <= 0) return std::nullopt;
    const int stride = cairo_format_stride_for_width(format, width);
    // Rows without padding, so that the words of all rows are turned as one run.
    if (stride != 4 * width) return std::nullopt;
    Data pixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));  // cleared
    CairoSurface::Pointer surface(cairo_image_surface_create_for_data(pixels.data(), format, width, height, stride));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return PictureSurface(std::move(pixels), std::move(surface), width, height, opaque);
}

PictureSurface::PictureSurface(Data pixels, CairoSurface::Pointer surface, int width, int height, bool opaque)
    : pixels_(std::move(pixels)), surface_(std::move(surface)), width_(width), height_(height), opaque_(opaque) {}

std::optional<Image> PictureSurface::takeImage(Error* error) {
    if (!surface_) return std::nullopt;
    cairo_surface_flush(surface_.get());
    // A context or pattern still holding the surface must no longer reach the memory.
    cairo_surface_finish(surface_.get());
    surface_.reset();
    const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    CairoSurface::wordsToPixels(pixels_.data(), count, opaque_);
    const Image::PixelLayout layout = opaque_ ? Image::PixelLayout::RGB8 : Image::PixelLayout::RGBA8Premultiplied;
    const std::size_t bytesPerRow = Image::bytesPerPixel(layout) * static_cast<std::size_t>(width_);
    pixels_.resize(bytesPerRow * static_cast<std::size_t>(height_));  // an opaque picture is shorter
    return Image::fromPixels(width_, height_, layout, bytesPerRow, std::exchange(pixels_, {}), error);
}

}  // namespace pf
