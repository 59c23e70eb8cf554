/*
 * Adds an alpha channel or a transparent margin to a picture and draws border masks. The drawing
 * functions take their bitmap from PixelCanvas, so a size that it refuses ends in an empty result
 * before anything is drawn.
 */
#include "VeltranoUIFramework/image/Alpha.h"

#include <cmath>

#include "VeltranoUIFramework/image/PixelCanvas.h"

namespace vui {

bool Alpha::hasAlpha(const pf::Image& image) {
    return image.layout() == pf::Image::PixelLayout::RGBA8 || image.layout() == pf::Image::PixelLayout::RGBA8Premultiplied;
}

pf::Image Alpha::imageWithAlpha(const pf::Image& image) {
    if (hasAlpha(image)) return image;
    return image.converted(pf::Image::PixelLayout::RGBA8Premultiplied);
}

std::optional<pf::Image> Alpha::transparentBorderImage(const pf::Image& image, double border) {
    if (!std::isfinite(border) || border < 0) return std::nullopt;
    // The border is rounded once and used for both canvas size and offset, so the picture stays
    // centred: a border of 2.4 around 100 x 50 gives 104 x 54 with the picture at (2, 2).
    const int b = PixelCanvas::pixels(border);
    std::optional<pf::BitmapContext> canvas = PixelCanvas::create(image.width() + 2.0 * b, image.height() + 2.0 * b);
    if (!canvas) return std::nullopt;
    canvas->drawImage(imageWithAlpha(image), {double(b), double(b), double(image.width()), double(image.height())});
    std::optional<pf::Image> made = canvas->makeImage();
    if (!made) return std::nullopt;
    made->setScale(image.scale());
    made->setOrientation(image.orientation());
    return made;
}

std::optional<pf::Image> Alpha::newBorderMask(double border, const pf::Size& size) {
    if (!std::isfinite(border)) return std::nullopt;
    std::optional<pf::BitmapContext> canvas = PixelCanvas::create(size.width, size.height);
    if (!canvas) return std::nullopt;
    const double w = canvas->width();
    const double h = canvas->height();
    canvas->setFillColor(pf::Color::blackColor());
    canvas->fillRect({0, 0, w, h});
    // A border of half a side or more leaves no inside, and the mask stays black. At 100 x 60 a
    // border of 10 gives a white area of 80 x 40.
    if (w - 2 * border > 0 && h - 2 * border > 0) {
        canvas->setFillColor(pf::Color::whiteColor());
        canvas->fillRect({border, border, w - 2 * border, h - 2 * border});
    }
    std::optional<pf::Image> made = canvas->makeImage();
    if (!made) return std::nullopt;
    return made->converted(pf::Image::PixelLayout::Grey8);
}

}  // namespace vui
