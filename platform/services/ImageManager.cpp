/*
 * Reads a photo asset's file and hands back a picture, scaled down if asked, or a player item for
 * a video. Image requests share loadImage, which checks the media type, finds the file, decodes it
 * and resizes it; a synchronous request runs it on the calling thread, while others run it on the
 * global queue and answer on the main queue. No state is kept between requests, and each failure
 * travels as a null result with a reason in the dictionary.
 */
#include "platform/services/ImageManager.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/BitmapContext.h"
#include "platform/services/PhotoLibrary.h"

namespace pf {

namespace {

Dictionary failure(const std::string& why) { return Dictionary{{ImageManager::kErrorKey, why}}; }

// The pixel size the picture takes for the target: scaled to fit or to cover, never up.
std::pair<int, int> scaledSize(const Image& image, ImageManager::Size target, ImageManager::ContentMode mode) {
    // For a 4000 by 3000 picture and a 1000 by 1000 target the ratios are 0.25 and 0.333. Aspect
    // fit takes the smaller and gives 1000 by 750; aspect fill takes the larger and gives 1333 by
    // 1000.
    const double sx = target.width / image.width();
    const double sy = target.height / image.height();
    // The cap at 1.0 keeps a 200 by 100 picture at its own size when the target is larger.
    const double scale = std::min(1.0, mode == ImageManager::ContentMode::AspectFit ? std::min(sx, sy) : std::max(sx, sy));
    // At least one pixel remains on each side: a 5000 by 2 picture fitted to 100 by 100 has a
    // height of 0.04, which would round to 0.
    return {std::max(1, static_cast<int>(std::lround(image.width() * scale))),
            std::max(1, static_cast<int>(std::lround(image.height() * scale)))};
}

std::optional<Image> resized(const Image& image, int width, int height) {
    if (width == image.width() && height == image.height()) return image;
    // Layouts without alpha are drawn in an opaque context and returned as drawn; the others are
    // drawn premultiplied and converted to RGBA8 afterwards.
    const bool opaque = image.layout() == Image::PixelLayout::RGB8 || image.layout() == Image::PixelLayout::Grey8;
    auto context = BitmapContext::create(width, height,
                                         opaque ? BitmapContext::Format::OpaqueRGB : BitmapContext::Format::PremultipliedARGB);
    if (!context) return std::nullopt;
    context->drawImage(image, Rect{0, 0, static_cast<double>(width), static_cast<double>(height)});
    auto drawn = context->makeImage();
    if (!drawn) return std::nullopt;
    return opaque ? *drawn : drawn->converted(Image::PixelLayout::RGBA8);
}

}  // namespace

std::optional<std::filesystem::path> ImageManager::fileOf(const PhotoAsset& asset) {
    return PhotoLibrary::sharedPhotoLibrary().fileOf(asset.localIdentifier);
}

std::pair<std::shared_ptr<Image>, Dictionary> ImageManager::loadImage(const PhotoAsset& asset, Size target,
                                                                      ContentMode mode, const ImageRequestOptions& options) {
    if (asset.mediaType != PhotoAsset::MediaType::Image) return {nullptr, failure("the asset is no picture")};
    const auto file = fileOf(asset);
    if (!file) return {nullptr, failure("the asset is no longer in the library")};
    Error error;
    auto stored = Image::readFile(*file, &error);
    if (!stored) return {nullptr, failure("the asset's picture is unreadable: " + error.localizedDescription())};
    // kMaximumSize has negative sides and so lands here, as does a zero side, which would
    // otherwise give a scale of 0. Fast and Exact both go on to the same scaling.
    const bool keepSize = options.resizeMode == ImageManager::ImageRequestOptions::ResizeMode::None ||
                          target.width <= 0 || target.height <= 0;
    if (keepSize) return {std::make_shared<Image>(std::move(*stored)), {}};
    const auto [width, height] = scaledSize(*stored, target, mode);
    auto scaled = resized(*stored, width, height);
    if (!scaled) return {nullptr, failure("the picture could not be scaled")};
    return {std::make_shared<Image>(std::move(*scaled)), {}};
}

ImageManager& ImageManager::defaultManager() {
    static ImageManager manager;
    return manager;
}

void ImageManager::requestImageForAsset(const PhotoAsset& asset, Size targetSize, ContentMode contentMode,
                                        const ImageRequestOptions& options, ImageHandler handler) const {
    if (options.synchronous) {
        auto [image, info] = loadImage(asset, targetSize, contentMode, options);
        if (handler) handler(std::move(image), std::move(info));
        return;
    }
    // The asset, options and handler are captured by value because the caller's references may be
    // gone when the block runs.
    DispatchQueue::global().async([asset, targetSize, contentMode, options, handler = std::move(handler)] {
        auto [image, info] = loadImage(asset, targetSize, contentMode, options);
        DispatchQueue::main().async([image = std::move(image), info = std::move(info), handler] {
            if (handler) handler(image, info);
        });
    });
}

void ImageManager::requestPlayerItemForVideo(const PhotoAsset& asset, const VideoRequestOptions&,
                                             PlayerItemHandler handler) const {
    std::shared_ptr<PlayerItem> item;
    Dictionary info;
    if (asset.mediaType != PhotoAsset::MediaType::Video) {
        info = failure("the asset is no video");
    } else if (auto file = fileOf(asset)) {
        item = std::make_shared<PlayerItem>(*file);
    } else {
        info = failure("the asset is no longer in the library");
    }
    // Failures found at once are queued too, so the handler does not run inside this call.
    DispatchQueue::main().async([handler = std::move(handler), item, info] {
        if (handler) handler(item, info);
    });
}

}  // namespace pf
