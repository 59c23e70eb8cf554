#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace vui {

// Blur with tint and saturation change, for the frosted backgrounds of modal screens. Results are
// upright premultiplied RGBA at the main screen's scale; the receiver is drawn with its
// orientation applied.
class ImageEffects {
public:
    static std::optional<pf::Image> applyLightEffect(const pf::Image& image);
    static std::optional<pf::Image> applyExtraLightEffect(const pf::Image& image);
    static std::optional<pf::Image> applyDarkEffect(const pf::Image& image);
    // The colour's components with alpha 0.6 (a pattern colour as it comes), radius 10, grey.
    static std::optional<pf::Image> applyTintEffectWithColor(const pf::Image& image, const pf::Color& color);
    // Refuses (logged) a receiver under 1 point on either side. The mask, when given, limits
    // where the blurred and saturated picture shows: its brightness when grey, else its alpha.
    static std::optional<pf::Image> applyBlurWithRadius(const pf::Image& image, double radius,
                                                        const std::optional<pf::Color>& tintColor,
                                                        double saturationDeltaFactor, const pf::Image* maskImage);

    // The side of the box filter whose three passes approximate a Gaussian of radius × scale.
    static int boxSize(double radius, double screenScale);
    // The saturation matrix for pixels in blue, green, red, alpha order, as 8.8 fixed point.
    static std::array<std::int16_t, 16> saturationMatrix(double saturationDeltaFactor);
    // The same matrix with rows and columns in red, green, blue, alpha order, as pf::Image stores.
    static std::array<std::int16_t, 16> saturationMatrixRGBA(double saturationDeltaFactor);
    static constexpr int kMatrixDivisor = 256;
};

}  // namespace vui
