#pragma once

#include <optional>

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"
#include "platform/ui/view/View.h"

namespace vui {

// Resizing and cropping of pictures. New sizes are in points of the receiver; the results keep
// its scale and pixel layout. Sizes that are not positive finite numbers, or that pass the
// picture cap (logged), give none.
class Resize {
public:
    using Quality = pf::GraphicsContext::InterpolationQuality;
    using ContentMode = pf::ui::View::ContentMode;

    // The part of the stored bitmap inside `pixels` (a rect in pixels, rounded out to whole
    // ones); a rect partly outside gives the part inside, one wholly outside none. The receiver's
    // scale and orientation stay.
    static std::optional<pf::Image> croppedImage(const pf::Image& image, const pf::Rect& pixels);
    // The receiver drawn upright (its orientation applied) at the new size.
    static std::optional<pf::Image> resizedImage(const pf::Image& image, const pf::Size& newSize, Quality quality);
    // Scaled by one factor into `bounds`: the smaller of the two ratios for aspect fit, the larger
    // for aspect fill. Any other mode throws pf::Exception("InvalidArgumentException").
    static std::optional<pf::Image> resizedImageWithContentMode(const pf::Image& image, ContentMode mode,
                                                                const pf::Size& bounds, Quality quality);
    // An edge × edge square: aspect fill, the centred square cropped out, a transparent border
    // (pixels) when positive, then rounded corners (pixels).
    static std::optional<pf::Image> thumbnailImage(const pf::Image& image, double edge, double border,
                                                   double cornerRadius, Quality quality);

    // The two steps of resizedImage: the stored bitmap drawn under `transform` into a bitmap of
    // the new size, into (0, 0, h, w) when transposed; and the transform that turns the stored
    // pixels upright in a y-up bitmap of `newSize` pixels.
    static std::optional<pf::Image> resizedImage(const pf::Image& image, const pf::Size& newSize,
                                                 const pf::AffineTransform& transform, bool drawTransposed,
                                                 Quality quality);
    static pf::AffineTransform transformForOrientation(const pf::Image& image, const pf::Size& newSize);
};

}  // namespace vui
