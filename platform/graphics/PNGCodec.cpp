#include "platform/graphics/PNGCodec.h"

#include <png.h>

#include <cstddef>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/graphics/PNGWriter.h"

namespace pf {
namespace {

constexpr std::size_t kSignatureLength = 8;

// Frees what libpng holds for one picture, whichever way the reading or writing ends.
class PNGImage {
public:
    PNGImage() { image_.version = PNG_IMAGE_VERSION; }
    ~PNGImage() { png_image_free(&image_); }
    PNGImage(const PNGImage&) = delete;
    PNGImage& operator=(const PNGImage&) = delete;
    png_image& get() { return image_; }
    std::string message() const { return image_.message; }

private:
    png_image image_{};
};

std::nullopt_t fail(Error* error, Image::ErrorCode code, const std::string& why) {
    Log::write("png: " + why);
    if (error) *error = Error::withDescription(Image::kErrorDomain, code, why);
    return std::nullopt;
}

// The format libpng reads a picture of `layout` in (decoding gives only grey, RGB and straight RGBA).
png_uint_32 formatFor(Image::PixelLayout layout) {
    switch (layout) {
        case Image::PixelLayout::Grey8: return PNG_FORMAT_GRAY;
        case Image::PixelLayout::RGB8:
        case Image::PixelLayout::RGBX8: return PNG_FORMAT_RGB;
        case Image::PixelLayout::RGBA8:
        case Image::PixelLayout::RGBA8Premultiplied: return PNG_FORMAT_RGBA;
    }
    return PNG_FORMAT_RGBA;
}

// Grey without transparency stays grey; transparency of any kind gives straight RGBA.
// The output is 8-bit sRGB: libpng reduces 16-bit files (which it takes as linear when they carry
// no gamma) and files of another stated gamma to it, so only 8-bit sRGB files keep their values.
Image::PixelLayout layoutFor(png_uint_32 format) {
    if (format & PNG_FORMAT_FLAG_ALPHA) return Image::PixelLayout::RGBA8;
    if (format & PNG_FORMAT_FLAG_COLOR) return Image::PixelLayout::RGB8;
    return Image::PixelLayout::Grey8;
}

}  // namespace

bool PNGCodec::hasSignature(const Data& bytes) {
    return bytes.size() >= kSignatureLength && png_sig_cmp(bytes.data(), 0, kSignatureLength) == 0;
}

std::optional<Image> PNGCodec::decode(const Data& bytes, int maximumDimension, Error* error) {
    PNGImage png;
    png_image& image = png.get();
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return fail(error, Image::kCorruptData, "unreadable header: " + png.message());
    }
    const auto limit = static_cast<png_uint_32>(maximumDimension);
    if (image.width > limit || image.height > limit) {
        return fail(error, Image::kTooLarge,
                    "picture of " + std::to_string(image.width) + "x" + std::to_string(image.height) + " refused");
    }
    const Image::PixelLayout layout = layoutFor(image.format);
    image.format = formatFor(layout);
    const std::size_t bytesPerRow = PNG_IMAGE_ROW_STRIDE(image);
    Data pixels(bytesPerRow * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), static_cast<png_int_32>(bytesPerRow), nullptr)) {
        return fail(error, Image::kCorruptData, "damaged picture: " + png.message());
    }
    return Image::fromPixels(static_cast<int>(image.width), static_cast<int>(image.height), layout, bytesPerRow,
                             std::move(pixels), error);
}

std::optional<Data> PNGCodec::encode(Image source, Error* error) {
    std::string why;
    std::optional<Data> png = PNGWriter::encode(std::move(source), &why);
    if (!png) return fail(error, Image::kEncodingFailed, "cannot encode: " + why);
    return png;
}

}  // namespace pf
