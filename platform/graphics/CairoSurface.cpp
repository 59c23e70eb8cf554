#include "platform/graphics/CairoSurface.h"

#include <cstdint>
#include <cstring>

namespace pf {
namespace {

std::uint32_t word(const std::uint8_t* pixel) {
    std::uint32_t value = 0;
    std::memcpy(&value, pixel, sizeof value);
    return value;
}

void putWord(std::uint8_t* pixel, std::uint32_t value) { std::memcpy(pixel, &value, sizeof value); }

}  // namespace

CairoSurface::Pointer CairoSurface::create(int width, int height, bool opaque) {
    Pointer surface(cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return surface;
}

CairoSurface::Pointer CairoSurface::fromImage(const Image& image) {
    Pointer surface = create(image.width(), image.height(), false);
    if (!surface) return nullptr;
    std::optional<Image> converted;
    if (image.layout() != Image::PixelLayout::RGBA8Premultiplied) {
        converted = image.converted(Image::PixelLayout::RGBA8Premultiplied);
    }
    const Image& premultiplied = converted ? *converted : image;
    cairo_surface_flush(surface.get());
    std::uint8_t* data = cairo_image_surface_get_data(surface.get());
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* source = premultiplied.row(y);
        std::uint8_t* target = data + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < image.width(); ++x, source += 4) {
            putWord(target + 4 * x, static_cast<std::uint32_t>(source[3]) << 24 |
                                        static_cast<std::uint32_t>(source[0]) << 16 |
                                        static_cast<std::uint32_t>(source[1]) << 8 | source[2]);
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

CairoSurface::Pointer CairoSurface::alphaFromImage(const Image& image) {
    Pointer surface(cairo_image_surface_create(CAIRO_FORMAT_A8, image.width(), image.height()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    const bool grey = image.layout() == Image::PixelLayout::Grey8;
    const bool opaque = image.layout() == Image::PixelLayout::RGB8 || image.layout() == Image::PixelLayout::RGBX8;
    const std::size_t bytesPerPixel = image.bytesPerPixel();
    cairo_surface_flush(surface.get());
    std::uint8_t* data = cairo_image_surface_get_data(surface.get());
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* source = image.row(y);
        std::uint8_t* target = data + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < image.width(); ++x, source += bytesPerPixel) {
            target[x] = grey ? source[0] : opaque ? 255 : source[3];
        }
    }
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

std::optional<Image> CairoSurface::toImage(cairo_surface_t* surface, Error* error) {
    cairo_surface_flush(surface);
    const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const std::uint8_t* data = cairo_image_surface_get_data(surface);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    const Image::PixelLayout layout = opaque ? Image::PixelLayout::RGB8 : Image::PixelLayout::RGBA8Premultiplied;
    const std::size_t bytesPerPixel = Image::bytesPerPixel(layout);
    const std::size_t bytesPerRow = bytesPerPixel * static_cast<std::size_t>(width);
    Data pixels(bytesPerRow * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = data + stride * static_cast<std::size_t>(y);
        std::uint8_t* target = pixels.data() + bytesPerRow * static_cast<std::size_t>(y);
        for (int x = 0; x < width; ++x, target += bytesPerPixel) {
            const std::uint32_t argb = word(source + 4 * x);
            target[0] = static_cast<std::uint8_t>(argb >> 16);
            target[1] = static_cast<std::uint8_t>(argb >> 8);
            target[2] = static_cast<std::uint8_t>(argb);
            if (!opaque) target[3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    return Image::fromPixels(width, height, layout, bytesPerRow, std::move(pixels), error);
}

}  // namespace pf
