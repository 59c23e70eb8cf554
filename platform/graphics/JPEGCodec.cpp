#include "platform/graphics/JPEGCodec.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <csetjmp>

#include <jpeglib.h>

#include <string>

#include "platform/foundation/Log.h"

namespace pf {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to
// the setjmp of the C-style step that called the library. Those steps hold no object with a
// destructor, so the jump skips no clean-up; the handles live in the RAII holders below.
struct ErrorManager {
    jpeg_error_mgr library{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
};

void exitWithError(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// A warning (level -1) means damaged data the library would paper over with grey: refuse it.
// Trace messages are dropped; nothing goes to stderr.
void emitMessage(j_common_ptr info, int level) {
    if (level < 0) exitWithError(info);
}

void installErrorManager(ErrorManager& manager) {
    jpeg_std_error(&manager.library);
    manager.library.error_exit = exitWithError;
    manager.library.emit_message = emitMessage;
}

class Decompressor {
public:
    Decompressor() {
        installErrorManager(errors_);
        info_.err = &errors_.library;
    }
    ~Decompressor() { jpeg_destroy_decompress(&info_); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    jpeg_decompress_struct& info() { return info_; }
    ErrorManager& errors() { return errors_; }

private:
    ErrorManager errors_;
    jpeg_decompress_struct info_{};
};

class Compressor {
public:
    Compressor() {
        installErrorManager(errors_);
        info_.err = &errors_.library;
    }
    ~Compressor() {
        jpeg_destroy_compress(&info_);
        std::free(buffer_);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    jpeg_compress_struct& info() { return info_; }
    ErrorManager& errors() { return errors_; }
    // The memory destination keeps these current as it grows its buffer.
    unsigned char** buffer() { return &buffer_; }
    unsigned long* size() { return &size_; }

private:
    ErrorManager errors_;
    jpeg_compress_struct info_{};
    unsigned char* buffer_ = nullptr;
    unsigned long size_ = 0;
};

// Header reading: sets the output to grey or RGB. False after a library error.
bool readHeader(Decompressor& decompressor, const Data& bytes) {
    jpeg_decompress_struct& info = decompressor.info();
    if (setjmp(decompressor.errors().jump)) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_calc_output_dimensions(&info);
    return true;
}

// Appends every scanline to `pixels`, which has room reserved for the whole picture. Each row is
// decoded into `line` and copied on, so the picture's memory is written once instead of being
// cleared first and then overwritten.
bool readPixels(Decompressor& decompressor, Data& pixels, Data& line) {
    jpeg_decompress_struct& info = decompressor.info();
    if (setjmp(decompressor.errors().jump)) return false;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = line.data();
        jpeg_read_scanlines(&info, &row, 1);
        pixels.insert(pixels.end(), line.begin(), line.end());
    }
    jpeg_finish_decompress(&info);
    return true;
}

bool writeAll(Compressor& compressor, const Image& image, int quality) {
    jpeg_compress_struct& info = compressor.info();
    if (setjmp(compressor.errors().jump)) return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, compressor.buffer(), compressor.size());
    info.image_width = static_cast<JDIMENSION>(image.width());
    info.image_height = static_cast<JDIMENSION>(image.height());
    const bool grey = image.layout() == Image::PixelLayout::Grey8;
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<std::uint8_t*>(image.row(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

std::nullopt_t fail(Error* error, Image::ErrorCode code, const std::string& why) {
    Log::write("jpeg: " + why);
    if (error) *error = Error::withDescription(Image::kErrorDomain, code, why);
    return std::nullopt;
}

}  // namespace

bool JPEGCodec::hasSignature(const Data& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

std::optional<Image> JPEGCodec::decode(const Data& bytes, int maximumDimension, Error* error) {
    Decompressor decompressor;
    if (!readHeader(decompressor, bytes)) {
        return fail(error, Image::kCorruptData, std::string("unreadable header: ") + decompressor.errors().message);
    }
    const jpeg_decompress_struct& info = decompressor.info();
    const auto limit = static_cast<JDIMENSION>(maximumDimension);
    if (info.output_width > limit || info.output_height > limit) {
        return fail(error, Image::kTooLarge,
                    "picture of " + std::to_string(info.output_width) + "x" + std::to_string(info.output_height) +
                        " refused");
    }
    const bool grey = info.out_color_space == JCS_GRAYSCALE;
    const Image::PixelLayout layout = grey ? Image::PixelLayout::Grey8 : Image::PixelLayout::RGB8;
    const std::size_t bytesPerRow = static_cast<std::size_t>(info.output_width) * Image::bytesPerPixel(layout);
    Data pixels;
    pixels.reserve(bytesPerRow * info.output_height);
    Data line(bytesPerRow);
    if (!readPixels(decompressor, pixels, line)) {
        return fail(error, Image::kCorruptData, std::string("damaged picture: ") + decompressor.errors().message);
    }
    return Image::fromPixels(static_cast<int>(info.output_width), static_cast<int>(info.output_height), layout,
                             bytesPerRow, std::move(pixels), error);
}

std::optional<Data> JPEGCodec::encode(const Image& image, int quality, Error* error) {
    Compressor compressor;
    if (!writeAll(compressor, image, quality)) {
        return fail(error, Image::kEncodingFailed, std::string("cannot encode: ") + compressor.errors().message);
    }
    const unsigned char* begin = *compressor.buffer();
    return Data(begin, begin + *compressor.size());
}

}  // namespace pf
