/*
 * Decodes a JPEG row by row and packs each row into the words of a Cairo image surface, which the
 * caller then owns. Errors from libjpeg leave through a long jump and come back as null.
 */
#pragma once

// A JPEG tile decoded by libjpeg straight into a Cairo surface: the bare side of the benchmarks
// that draw the map's background tiles.
#include <cairo.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/foundation/FileManager.h"

namespace benchsupport {

// `manager` must stay the first member: the error handler gets a pointer to it and casts that to
// the whole struct to reach `jump`.
struct BareJPEGError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The tile `file` decoded by libjpeg into a Cairo surface of its own.
inline cairo_surface_t* bareTileSurface(const std::filesystem::path& file) {
    const pf::Data bytes = *pf::FileManager::defaultManager().readFile(file);
    jpeg_decompress_struct info{};
    BareJPEGError error{};
    info.err = jpeg_std_error(&error.manager);
    // Set after jpeg_std_error, which fills in a default handler that would end the process.
    error.manager.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<BareJPEGError*>(common->err)->jump, 1); };
    // Returns 0 when set and 1 after a jump, and has to be armed before the first decoder call
    // that can fail.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Belongs between reading the header, which sets the default, and starting the decoder, which
    // fixes it.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, static_cast<int>(info.output_height));
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 3);
    while (info.output_scanline < info.output_height) {
        // The row is taken before reading, because jpeg_read_scanlines advances output_scanline.
        // The stride is in bytes.
        auto* target = reinterpret_cast<std::uint32_t*>(data + stride * static_cast<int>(info.output_scanline));
        JSAMPROW row = line.data();
        jpeg_read_scanlines(&info, &row, 1);
        for (int x = 0; x < width; ++x) {
            // Red 0x12, green 0x34 and blue 0x56 become 0xFF123456.
            target[x] = 0xFF000000u | std::uint32_t{line[3 * x]} << 16 | std::uint32_t{line[3 * x + 1]} << 8 | line[3 * x + 2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Cairo has to be told that the pixels were written behind its back.
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace benchsupport
