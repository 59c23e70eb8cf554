/*
 * Turns a size in points and a scale into a bitmap, lets the caller's function draw on it and
 * hands the result back as a picture. The pixel size is checked before a surface is made, and the
 * context ends with its inner block, before the surface gives up its memory.
 */
#include "platform/graphics/ImageRenderer.h"

#include <cairo.h>

#include <cmath>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/graphics/PictureSurface.h"

namespace pf {

ImageRenderer::ImageRenderer(const Size& size, double scale, bool opaque)
    : size_(size), scale_(scale > 0 && std::isfinite(scale) ? scale : 1), opaque_(opaque) {}

std::optional<Image> ImageRenderer::image(const std::function<void(GraphicsContext&)>& draw, Error* error) const {
    // Part pixels round up: 10.3 points at scale 2 make 20.6, so 21. The small subtraction absorbs
    // rounding noise, so that 21.0000000001 stays 21 instead of becoming 22.
    const double width = std::ceil(size_.width * scale_ - 1e-9);
    const double height = std::ceil(size_.height * scale_ - 1e-9);
    const auto pixels = [&] { return std::to_string(width) + "x" + std::to_string(height); };
    // Negated as a whole so that NaN, which fails these comparisons, is refused too; the casts to
    // int below rely on it.
    if (!(width >= 1 && height >= 1 && width <= Image::kMaximumDimension && height <= Image::kMaximumDimension)) {
        const std::string why = "no picture of " + pixels() + " pixels";
        Log::write("image renderer: " + why);
        if (error) {
            *error = Error::withDescription(kErrorDomain, kInvalidSize, why);
        }
        return std::nullopt;
    }
    // The picture takes the memory drawn into.
    std::optional<PictureSurface> surface =
        PictureSurface::create(static_cast<int>(width), static_cast<int>(height), opaque_);
    if (!surface) {
        if (error) *error = Error::withDescription(kErrorDomain, kInvalidSize, "no surface of " + pixels());
        return std::nullopt;
    }
    {
        GraphicsContext context(surface->surface());
        context.scale(scale_, scale_);
        GraphicsContext::CurrentScope current(context);
        if (draw) draw(context);
    }
    std::optional<Image> picture = surface->takeImage(error);
    if (picture) picture->setScale(scale_);
    return picture;
}

}  // namespace pf
