/*
 * Crops, scales and turns pictures and makes square thumbnails. The simpler resizedImage takes a
 * size in points, turns it into whole pixels and picks a transform from the orientation, which
 * sets the pixels upright while they are drawn. thumbnailImage chains the other steps: fill the
 * square, cut out the middle, add the border, round the corners. A step that comes back empty ends
 * the chain.
 */
#include "VeltranoUIFramework/image/Resize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "VeltranoUIFramework/image/Alpha.h"
#include "VeltranoUIFramework/image/PixelCanvas.h"
#include "VeltranoUIFramework/image/RoundedCorner.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"

namespace vui {
namespace {

using Orientation = pf::Image::Orientation;

bool transposed(Orientation orientation) {
    return orientation == Orientation::Left || orientation == Orientation::Right ||
           orientation == Orientation::LeftMirrored || orientation == Orientation::RightMirrored;
}

bool positive(const pf::Size& size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width > 0 && size.height > 0;
}

}  // namespace

std::optional<pf::Image> Resize::croppedImage(const pf::Image& image, const pf::Rect& pixels) {
    if (!pixels.isFinite()) return std::nullopt;
    const pf::Rect bounds{0, 0, double(image.width()), double(image.height())};
    // Intersecting with the bounds before the casts keeps the offsets non-negative and the row
    // copies inside the picture.
    const pf::Rect part = pixels.standardized().integral().intersection(bounds);
    if (part.isEmpty()) return std::nullopt;
    const auto left = static_cast<std::size_t>(part.x);
    const int top = static_cast<int>(part.y);
    const int width = static_cast<int>(part.width);
    const int height = static_cast<int>(part.height);
    const std::size_t bytesPerPixel = image.bytesPerPixel();
    const std::size_t rowBytes = bytesPerPixel * static_cast<std::size_t>(width);
    pf::Data bytes(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Source rows can be longer than the cut. For a 30 x 40 part at (10, 20) of a four-byte
        // picture, 120 bytes are taken from byte 40 of each row from 20 to 59.
        std::memcpy(bytes.data() + rowBytes * static_cast<std::size_t>(y), image.row(top + y) + bytesPerPixel * left,
                    rowBytes);
    }
    std::optional<pf::Image> cropped = pf::Image::fromPixels(width, height, image.layout(), rowBytes, std::move(bytes));
    if (!cropped) return std::nullopt;
    cropped->setScale(image.scale());
    cropped->setOrientation(image.orientation());
    return cropped->imageWithRenderingMode(image.renderingMode());
}

std::optional<pf::Image> Resize::resizedImage(const pf::Image& image, const pf::Size& newSize, Quality quality) {
    if (!positive(newSize)) return std::nullopt;
    const pf::Size pixels{newSize.width * image.scale(), newSize.height * image.scale()};
    // Rounding happens before the transform is built, so its shifts match the canvas size: 33.3
    // points at scale 2 are 66.6 and become 67. A size that rounds to 0 is refused by the overload
    // below.
    const pf::Size whole{double(PixelCanvas::pixels(pixels.width)), double(PixelCanvas::pixels(pixels.height))};
    return resizedImage(image, whole, transformForOrientation(image, whole), transposed(image.orientation()), quality);
}

std::optional<pf::Image> Resize::resizedImage(const pf::Image& image, const pf::Size& newSize,
                                              const pf::AffineTransform& transform, bool drawTransposed,
                                              Quality quality) {
    if (!positive(newSize) || !transform.isFinite()) return std::nullopt;
    std::optional<pf::BitmapContext> canvas = PixelCanvas::create(newSize.width, newSize.height);
    if (!canvas) return std::nullopt;
    const double w = canvas->width();
    const double h = canvas->height();
    canvas->concatCTM(transform);
    canvas->setInterpolationQuality(quality);
    // The rectangle is given in the coordinates before the transform, so a sideways picture for a
    // 200 x 100 canvas is drawn into 100 x 200.
    canvas->drawImage(image, drawTransposed ? pf::Rect{0, 0, h, w} : pf::Rect{0, 0, w, h});
    std::optional<pf::Image> drawn = canvas->makeImage();
    if (!drawn) return std::nullopt;
    pf::Image kept = image.layout() == drawn->layout() ? *drawn : drawn->converted(image.layout());
    // Orientation is not copied over, because turning the pixels is the transform's part.
    kept.setScale(image.scale());
    return kept.imageWithRenderingMode(image.renderingMode());
}

pf::AffineTransform Resize::transformForOrientation(const pf::Image& image, const pf::Size& newSize) {
    constexpr double pi = std::numbers::pi;
    const double w = newSize.width;
    const double h = newSize.height;
    pf::AffineTransform transform;
    switch (image.orientation()) {
        case Orientation::Down:
        case Orientation::DownMirrored: transform = transform.translatedBy(w, h).rotatedBy(pi); break;
        // The turn acts first and sends (x, y) to (-y, x); the shift then brings it back onto the
        // canvas. With w = 200 and h = 100 the corner (0, 0) lands on (200, 0) and (100, 200) on
        // (0, 100).
        case Orientation::Left:
        case Orientation::LeftMirrored: transform = transform.translatedBy(w, 0).rotatedBy(pi / 2); break;
        case Orientation::Right:
        case Orientation::RightMirrored: transform = transform.translatedBy(0, h).rotatedBy(-pi / 2); break;
        case Orientation::Up:
        case Orientation::UpMirrored: break;
    }
    // Mirroring acts before the turn, where a sideways picture is h wide, hence its shift by h
    // instead of w.
    switch (image.orientation()) {
        case Orientation::UpMirrored:
        case Orientation::DownMirrored: transform = transform.translatedBy(w, 0).scaledBy(-1, 1); break;
        case Orientation::LeftMirrored:
        case Orientation::RightMirrored: transform = transform.translatedBy(h, 0).scaledBy(-1, 1); break;
        default: break;
    }
    return transform;
}

std::optional<pf::Image> Resize::resizedImageWithContentMode(const pf::Image& image, ContentMode mode,
                                                             const pf::Size& bounds, Quality quality) {
    const pf::Size size = image.size();
    const double horizontal = bounds.width / size.width;
    const double vertical = bounds.height / size.height;
    double ratio = 0;
    // A 400 x 200 picture in bounds of 100 x 100 has ratios 0.25 and 0.5: fitting gives 100 x 50,
    // filling 200 x 100.
    switch (mode) {
        case ContentMode::ScaleAspectFit: ratio = std::min(horizontal, vertical); break;
        case ContentMode::ScaleAspectFill: ratio = std::max(horizontal, vertical); break;
        default:
            throw pf::Exception("InvalidArgumentException",
                                pf::format("Unsupported content mode: %ld", static_cast<long>(mode)));
    }
    if (!positive(bounds)) return std::nullopt;
    return resizedImage(image, {size.width * ratio, size.height * ratio}, quality);
}

std::optional<pf::Image> Resize::thumbnailImage(const pf::Image& image, double edge, double border,
                                                double cornerRadius, Quality quality) {
    if (!positive({edge, edge})) return std::nullopt;
    std::optional<pf::Image> filled =
        resizedImageWithContentMode(image, ContentMode::ScaleAspectFill, {edge, edge}, quality);
    if (!filled) return std::nullopt;
    // Taking the smallest of the three lengths keeps the square inside the filled picture even
    // when rounding left it a pixel short.
    const double side = std::min<double>(PixelCanvas::pixels(edge * image.scale()),
                                         std::min(filled->width(), filled->height()));
    // At scale 1 an edge of 100 on a 400 x 200 picture gives a 200 x 100 fill and a square at (50,
    // 0).
    const pf::Rect square{std::round((filled->width() - side) / 2), std::round((filled->height() - side) / 2), side,
                          side};
    std::optional<pf::Image> thumbnail = croppedImage(*filled, square);
    if (!thumbnail) return std::nullopt;
    // The border goes around the cut square, so the thumbnail grows: a side of 100 with a border
    // of 2 becomes 104.
    if (border > 0) {
        thumbnail = Alpha::transparentBorderImage(*thumbnail, border);
        if (!thumbnail) return std::nullopt;
    }
    return RoundedCorner::roundedCornerImage(*thumbnail, cornerRadius, border);
}

}  // namespace vui
