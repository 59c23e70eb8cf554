#include "platform/graphics/Image.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageSet.h"
#include "platform/graphics/MemoryCache.h"
#include "platform/graphics/JPEGCodec.h"
#include "platform/graphics/PNGCodec.h"

namespace pf {
namespace {

// Named pictures kept in memory at most, each counted with the form it is drawn from (four bytes
// a pixel, kept once it is drawn again); the least recently used go first. The interface's
// symbols and icons fit; a picture still in use lives on with its users anyway.
constexpr std::size_t kNamedCacheBytes = 16u << 20;

// Pictures are megabytes and short-lived, drawn and freed on thirty-odd threads (workers, the
// fixture server's, a writer's). The process's heap is set once, so that what is freed does not
// stay where it was freed for good:
// - a block of 4 MB or more (a tablet screen, a sheet of symbols) is mapped on its own and goes
//   back to the kernel when freed. Fixed, the threshold no longer rises to the largest block yet
//   freed (up to 32 MB, after which every picture stayed in the heap); below it, phone screens,
//   tiles and map pictures reuse warm heap memory (fresh pages cost a map picture three times its
//   drawing, and a threshold of 256 KB a sixth more processor time for the demo);
// - a heap gives its free top back past 1 MB;
// - threads share two heaps rather than having one each, up to eight per core: each heap keeps
//   the holes its threads left, and thirty-five of them held 40 MB free at the end of the demo.
bool limitHeap() {
#if defined(__GLIBC__)
    return mallopt(M_MMAP_THRESHOLD, 4 << 20) == 1 && mallopt(M_TRIM_THRESHOLD, 1 << 20) == 1 &&
           mallopt(M_ARENA_MAX, 2) == 1;
#else
    return false;
#endif
}
[[maybe_unused]] const bool kHeapLimited = limitHeap();

std::nullopt_t fail(Error* error, Image::ErrorCode code, const std::string& why) {
    Log::write("image: " + why);
    if (error) *error = Error::withDescription(Image::kErrorDomain, code, why);
    return std::nullopt;
}

using Pixel = std::array<std::uint8_t, 4>;  // straight red, green, blue, alpha

std::uint8_t premultiply(std::uint8_t component, std::uint8_t alpha) {
    return static_cast<std::uint8_t>((component * alpha + 127) / 255);
}

std::uint8_t unpremultiply(std::uint8_t component, std::uint8_t alpha) {
    if (alpha == 0) return 0;
    return static_cast<std::uint8_t>(std::min(255, (component * 255 + alpha / 2) / alpha));
}

Pixel readPixel(const std::uint8_t* p, Image::PixelLayout layout) {
    switch (layout) {
        case Image::PixelLayout::Grey8: return {p[0], p[0], p[0], 255};
        case Image::PixelLayout::RGB8:
        case Image::PixelLayout::RGBX8: return {p[0], p[1], p[2], 255};
        case Image::PixelLayout::RGBA8: return {p[0], p[1], p[2], p[3]};
        case Image::PixelLayout::RGBA8Premultiplied:
            return {unpremultiply(p[0], p[3]), unpremultiply(p[1], p[3]), unpremultiply(p[2], p[3]), p[3]};
    }
    return {};
}

void writePixel(const Pixel& pixel, std::uint8_t* p, Image::PixelLayout layout) {
    const auto [r, g, b, a] = pixel;
    switch (layout) {
        case Image::PixelLayout::Grey8:
            p[0] = static_cast<std::uint8_t>((299 * r + 587 * g + 114 * b + 500) / 1000);
            return;
        case Image::PixelLayout::RGB8:
            p[0] = r, p[1] = g, p[2] = b;
            return;
        case Image::PixelLayout::RGBA8:
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
            return;
        case Image::PixelLayout::RGBA8Premultiplied:
            p[0] = premultiply(r, a), p[1] = premultiply(g, a), p[2] = premultiply(b, a), p[3] = a;
            return;
        case Image::PixelLayout::RGBX8:
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
            return;
    }
}

// Premultiplied RGBA to straight, as readPixel and writePixel give it: pictures to be written are
// mostly opaque, and an opaque pixel is the same in both.
void unpremultiplyRow(const std::uint8_t* source, std::uint8_t* target, int width) {
    for (int x = 0; x < width; ++x, source += 4, target += 4) {
        const std::uint8_t alpha = source[3];
        if (alpha == 255) {
            std::memcpy(target, source, 4);
            continue;
        }
        for (int c = 0; c < 3; ++c) target[c] = unpremultiply(source[c], alpha);
        target[3] = alpha;
    }
}

}  // namespace

Image::Image(int width, int height, PixelLayout layout, std::size_t bytesPerRow, Data bytes)
    : width_(width),
      height_(height),
      layout_(layout),
      bytesPerRow_(bytesPerRow),
      storage_(std::make_shared<const Storage>(std::move(bytes))) {}

std::size_t Image::bytesPerPixel(PixelLayout layout) {
    switch (layout) {
        case PixelLayout::Grey8: return 1;
        case PixelLayout::RGB8: return 3;
        case PixelLayout::RGBA8:
        case PixelLayout::RGBA8Premultiplied:
        case PixelLayout::RGBX8: return 4;
    }
    return 4;
}

std::optional<Image> Image::decode(const Data& bytes, Error* error, int maximumDimension) {
    if (PNGCodec::hasSignature(bytes)) return PNGCodec::decode(bytes, maximumDimension, error);
    if (JPEGCodec::hasSignature(bytes)) return JPEGCodec::decode(bytes, maximumDimension, error);
    return fail(error, kUnknownFormat, "neither PNG nor JPEG (" + std::to_string(bytes.size()) + " bytes)");
}

std::optional<Image> Image::readFile(const std::filesystem::path& path, Error* error) {
    Error readError;
    std::optional<Data> bytes = FileManager::defaultManager().readFile(path, &readError);
    if (!bytes) return fail(error, kUnreadableFile, "cannot read " + path.string() + ": " + readError.description());
    return decode(*bytes, error);
}

std::optional<Image> Image::fromPixels(int width, int height, PixelLayout layout, std::size_t bytesPerRow,
                                       Data pixels, Error* error) {
    if (width <= 0 || height <= 0) {
        return fail(error, kInvalidPixels, "size " + std::to_string(width) + "x" + std::to_string(height));
    }
    if (width > kMaximumDimension || height > kMaximumDimension) {
        return fail(error, kTooLarge, "size " + std::to_string(width) + "x" + std::to_string(height));
    }
    if (bytesPerRow < static_cast<std::size_t>(width) * bytesPerPixel(layout)) {
        return fail(error, kInvalidPixels, "rows of " + std::to_string(bytesPerRow) + " bytes are too short");
    }
    if (bytesPerRow > static_cast<std::size_t>(kMaximumDimension) * 4 ||
        pixels.size() != bytesPerRow * static_cast<std::size_t>(height)) {
        return fail(error, kInvalidPixels, std::to_string(pixels.size()) + " bytes for " + std::to_string(height) +
                                               " rows of " + std::to_string(bytesPerRow));
    }
    return Image(width, height, layout, bytesPerRow, std::move(pixels));
}

void Image::setScale(double scale) {
    if (scale > 0) scale_ = scale;
}

Image Image::imageWithRenderingMode(RenderingMode mode) const {
    Image image = *this;
    image.renderingMode_ = mode;
    return image;
}

Size Image::size() const {
    const Size pixels{width_ / scale_, height_ / scale_};
    switch (orientation_) {
        case Orientation::Left:
        case Orientation::Right:
        case Orientation::LeftMirrored:
        case Orientation::RightMirrored: return {pixels.height, pixels.width};
        default: return pixels;
    }
}

std::shared_ptr<const Image> Image::named(std::string_view name, const Bundle& bundle, double preferredScale) {
    static MemoryCache<std::shared_ptr<const Image>> cache(kNamedCacheBytes);
    const std::string key = bundle.resourcePath().string() + "|" + std::string(name) + "|" +
                            std::to_string(preferredScale);
    if (std::optional<std::shared_ptr<const Image>> hit = cache.object(key)) return *hit;
    const std::optional<ImageSet::Choice> choice = ImageSet::find(bundle.resourcePath(), name, preferredScale);
    if (!choice) {
        Log::write("image: no image named \"" + std::string(name) + "\" in " + bundle.resourcePath().string());
        return nullptr;
    }
    std::optional<Image> image = readFile(choice->file);
    if (!image) return nullptr;
    image->setScale(choice->scale);
    if (choice->isTemplate) image->renderingMode_ = RenderingMode::AlwaysTemplate;
    auto shared = std::make_shared<const Image>(std::move(*image));
    const std::size_t pixels = static_cast<std::size_t>(shared->width()) * static_cast<std::size_t>(shared->height());
    cache.setObject(key, shared, shared->bytes().size() + 4 * pixels);
    return shared;
}

Image Image::converted(PixelLayout layout) const {
    const std::size_t rowBytes = static_cast<std::size_t>(width_) * bytesPerPixel(layout);
    Data out(rowBytes * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y) copyRow(y, layout, out.data() + rowBytes * static_cast<std::size_t>(y));
    Image image(width_, height_, layout, rowBytes, std::move(out));
    image.scale_ = scale_;
    image.orientation_ = orientation_;
    image.renderingMode_ = renderingMode_;
    return image;
}

void Image::copyRow(int y, PixelLayout layout, std::uint8_t* target) const {
    const std::uint8_t* source = row(y);
    if (layout == layout_) {
        std::memcpy(target, source, static_cast<std::size_t>(width_) * bytesPerPixel());
        return;
    }
    if (layout_ == PixelLayout::RGBA8Premultiplied && layout == PixelLayout::RGBA8) {
        unpremultiplyRow(source, target, width_);
        return;
    }
    const std::size_t from = bytesPerPixel();
    const std::size_t to = bytesPerPixel(layout);
    for (int x = 0; x < width_; ++x) {
        writePixel(readPixel(source + from * static_cast<std::size_t>(x), layout_),
                   target + to * static_cast<std::size_t>(x), layout);
    }
}

std::optional<Data> Image::pngData(Error* error) const& {
    return PNGCodec::encode(*this, error);
}

std::optional<Data> Image::pngData(Error* error) && {
    return PNGCodec::encode(std::move(*this), error);
}

Error Image::writePNG(const std::filesystem::path& path) const {
    Error error;
    const std::optional<Data> png = pngData(&error);
    if (!png) return error;
    return FileManager::defaultManager().writeAtomically(path, *png);
}

std::optional<Data> Image::jpegData(int quality, Error* error) const {
    const int bounded = std::clamp(quality, 1, 100);
    if (layout_ != PixelLayout::Grey8 && layout_ != PixelLayout::RGB8) {
        return converted(PixelLayout::RGB8).jpegData(bounded, error);
    }
    return JPEGCodec::encode(*this, bounded, error);
}

}  // namespace pf
