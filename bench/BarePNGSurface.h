#pragma once

// A PNG picture decoded by libpng straight into a Cairo surface: the bare side of the benchmarks
// that show the weather pictures of the map screen and the player.
#include <cairo.h>
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "platform/foundation/FileManager.h"

namespace benchsupport {

// The picture `file` decoded by libpng into a Cairo surface of its own, in Cairo's premultiplied
// words; null where the file does not read or decode.
inline cairo_surface_t* barePNGSurface(const std::filesystem::path& file) {
    const auto bytes = pf::FileManager::defaultManager().readFile(file);
    if (!bytes) return nullptr;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes->data(), bytes->size())) return nullptr;
    image.format = PNG_FORMAT_BGRA;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(image.width), static_cast<int>(image.height));
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    if (!png_image_finish_read(&image, nullptr, data, stride, nullptr)) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    for (png_uint_32 y = 0; y < image.height; ++y) {
        std::uint8_t* p = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (png_uint_32 x = 0; x < image.width; ++x, p += 4) {
            const unsigned a = p[3];
            if (a == 255) continue;
            p[0] = static_cast<std::uint8_t>((p[0] * a + 127) / 255);
            p[1] = static_cast<std::uint8_t>((p[1] * a + 127) / 255);
            p[2] = static_cast<std::uint8_t>((p[2] * a + 127) / 255);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace benchsupport
