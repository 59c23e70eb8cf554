/*
 * Blurs a picture, changes its saturation and lays a tint over it. applyBlurWithRadius does the
 * work, and the named effects call it with fixed values. The picture is first drawn into an effect
 * bitmap, which goes through the blur passes and then the colour matrix; a second drawing stacks
 * the original, the effect bitmap and the tint. When neither blur nor saturation is asked for, the
 * effect bitmap is left out. A refused bitmap or kernel gives an empty result.
 */
#include "VeltranoUIFramework/image/ImageEffects.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/ImageKernels.h"
#include "platform/graphics/ImageRenderer.h"
#include "platform/ui/view/Screen.h"

namespace vui {
namespace {

constexpr double kEpsilon = std::numeric_limits<float>::epsilon();

std::string describe(const pf::Image& image) {
    return pf::format("<Image %dx%d px, scale %.1f>", image.width(), image.height(), image.scale());
}

std::optional<pf::Image> draw(const pf::Image& image, double scale,
                              const std::function<void(pf::GraphicsContext&, const pf::Rect&)>& paint) {
    const pf::Size size = image.size();
    pf::Error error;
    std::optional<pf::Image> made =
        pf::ImageRenderer(size, scale).image([&](pf::GraphicsContext& context) { paint(context, {0, 0, size.width, size.height}); },
                                             &error);
    if (!made) pf::Log::write("*** error: no effect bitmap: " + error.description());
    return made;
}

// Premultiplied colours never exceed their alpha; the matrix can push them past it.
void clampToAlpha(pf::Image& image) {
    pf::Data pixels = image.bytes();
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        // Alpha is the fourth byte of a pixel. A pixel of red 100 and alpha 100 with no green or
        // blue comes out of a factor of 1.8 at about 163 and is cut back to 100.
        for (std::size_t c = 0; c < 3; ++c) pixels[i + c] = std::min(pixels[i + c], pixels[i + 3]);
    }
    std::optional<pf::Image> clamped =
        pf::Image::fromPixels(image.width(), image.height(), image.layout(), image.bytesPerRow(), std::move(pixels));
    // When no image can be rebuilt, the unclamped one stays in place.
    if (!clamped) return;
    clamped->setScale(image.scale());
    image = *clamped;
}

// The blur and the saturation change on the effect bitmap; none when a kernel refuses it.
std::optional<pf::Image> applyKernels(pf::Image effect, bool blur, bool saturate, double radius, double saturation,
                                      double scale) {
    if (blur) {
        const int box = ImageEffects::boxSize(radius, scale);
        for (int pass = 0; pass < 3; ++pass) {
            std::optional<pf::Image> next = pf::ImageKernels::boxFilter(effect, box);
            if (!next) return std::nullopt;
            effect = *next;
        }
    }
    if (saturate) {
        std::optional<pf::Image> next = pf::ImageKernels::colorMatrix(
            effect, ImageEffects::saturationMatrixRGBA(saturation), ImageEffects::kMatrixDivisor);
        if (!next) return std::nullopt;
        effect = *next;
        clampToAlpha(effect);
    }
    return effect;
}

}  // namespace

int ImageEffects::boxSize(double radius, double screenScale) {
    const double d = radius * screenScale;
    const double n = std::floor(d * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5);
    const double bounded = std::clamp(n, 0.0, double(pf::Image::kMaximumDimension));
    // Setting the lowest bit makes the side odd, so the box has a centre pixel. Radius 10 at scale
    // 2 gives floor(38.099) = 38 and so 39; radius 0 gives 1.
    return static_cast<int>(bounded) | 1;
}

std::array<std::int16_t, 16> ImageEffects::saturationMatrix(double s) {
    // Rows stand for the incoming channels and columns for the outgoing ones. The first three
    // columns each sum to about 1 at any factor, so greys keep their brightness. A factor of 1
    // gives the identity, 0 gives the three columns the same weights and hence grey, and -1
    // mirrors each component about the pixel's luminance.
    const double rows[16] = {
        0.0722 + 0.9278 * s, 0.0722 - 0.0722 * s, 0.0722 - 0.0722 * s, 0,
        0.7152 - 0.7152 * s, 0.7152 + 0.2848 * s, 0.7152 - 0.7152 * s, 0,
        0.2126 - 0.2126 * s, 0.2126 - 0.2126 * s, 0.2126 + 0.7873 * s, 0,
        0,                   0,                   0,                   1,
    };
    std::array<std::int16_t, 16> fixed{};
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        // At 1.8 the first entry is 1.74224 * 256, stored as 446. The clamp keeps large factors
        // within 16 bits, about 128 either way, where the bare cast would be undefined.
        const double value = std::round(rows[i] * kMatrixDivisor);
        fixed[i] = static_cast<std::int16_t>(std::clamp(value, -32768.0, 32767.0));
    }
    return fixed;
}

std::array<std::int16_t, 16> ImageEffects::saturationMatrixRGBA(double s) {
    // Blue and red swap places; green and alpha stay.
    constexpr std::size_t fromRGBA[4] = {2, 1, 0, 3};
    const std::array<std::int16_t, 16> bgra = saturationMatrix(s);
    std::array<std::int16_t, 16> rgba{};
    for (std::size_t i = 0; i < 4; ++i) {
        // Rows and columns both have to be permuted: entry 1, red into green, comes from entry 4 *
        // 2 + 1 = 9.
        for (std::size_t j = 0; j < 4; ++j) rgba[4 * i + j] = bgra[4 * fromRGBA[i] + fromRGBA[j]];
    }
    return rgba;
}

std::optional<pf::Image> ImageEffects::applyBlurWithRadius(const pf::Image& image, double radius,
                                                           const std::optional<pf::Color>& tintColor,
                                                           double saturationDeltaFactor, const pf::Image* maskImage) {
    const pf::Size size = image.size();
    // Written as negated comparisons so that a NaN side is refused too.
    if (!(size.width >= 1) || !(size.height >= 1)) {
        pf::Log::write(pf::format("*** error: invalid size: (%.2f x %.2f). Both dimensions must be >= 1: %@", size.width,
                                  size.height, describe(image)));
        return std::nullopt;
    }
    const double scale = pf::ui::Screen::mainScreen().scale();
    // An infinite or NaN radius or factor switches its step off instead of failing the call.
    const bool blur = std::isfinite(radius) && radius > kEpsilon;
    const bool saturate = std::isfinite(saturationDeltaFactor) && std::fabs(saturationDeltaFactor - 1) > kEpsilon;
    std::optional<pf::Image> effect;
    if (blur || saturate) {
        effect = draw(image, scale, [&](pf::GraphicsContext& context, const pf::Rect& rect) {
            context.drawImageInRect(image, rect);
        });
        if (!effect) return std::nullopt;
        effect = applyKernels(*effect, blur, saturate, radius, saturationDeltaFactor, scale);
        if (!effect) return std::nullopt;
    }
    return draw(image, scale, [&](pf::GraphicsContext& context, const pf::Rect& rect) {
        context.drawImageInRect(image, rect);
        if (effect) {
            // The mask lies over the picture as the platform's bitmaps have it: y pointing up.
            context.saveGState();
            // Together with the scaling this maps y to height - y, so the rectangle covers the
            // same area with its direction reversed.
            context.translate(0, rect.height);
            context.scale(1, -1);
            if (maskImage) {
                context.drawMasked(*maskImage, rect, [&] { context.drawImage(*effect, rect); });
            } else {
                context.drawImage(*effect, rect);
            }
            context.restoreGState();
        }
        // The tint fills the whole rectangle; the mask does not limit it.
        if (tintColor) {
            context.setFillColor(*tintColor);
            context.fillRect(rect);
        }
    });
}

// At a screen scale of 2 the radius of 30 gives a box side of 113 pixels.
std::optional<pf::Image> ImageEffects::applyLightEffect(const pf::Image& image) {
    return applyBlurWithRadius(image, 30, pf::Color::colorWithWhite(1.0, 0.3), 1.8, nullptr);
}

std::optional<pf::Image> ImageEffects::applyExtraLightEffect(const pf::Image& image) {
    return applyBlurWithRadius(image, 20, pf::Color::colorWithWhite(0.97, 0.82), 1.8, nullptr);
}

std::optional<pf::Image> ImageEffects::applyDarkEffect(const pf::Image& image) {
    return applyBlurWithRadius(image, 20, pf::Color::colorWithWhite(0.11, 0.73), 1.8, nullptr);
}

std::optional<pf::Image> ImageEffects::applyTintEffectWithColor(const pf::Image& image, const pf::Color& color) {
    const pf::Color tint = color.patternImage() ? color : color.colorWithAlphaComponent(0.6);
    return applyBlurWithRadius(image, 10, tint, -1, nullptr);
}

}  // namespace vui
