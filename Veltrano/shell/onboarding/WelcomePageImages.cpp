/*
 * Draws the two permission pages' pictures from vector paths in a square of side kSide. Each is
 * drawn at its first request and then shared as an immutable image.
 */
#include "Veltrano/shell/onboarding/WelcomePageImages.h"

#include <functional>

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {

namespace {

using C = WelcomePageImages;

// Gives null when the renderer yields no image, so callers must accept an absent picture.
std::shared_ptr<const pf::Image> drawn(const std::function<void(pf::GraphicsContext&)>& draw) {
    const pf::ImageRenderer renderer({C::kSide, C::kSide}, 2);
    std::optional<pf::Image> image = renderer.image(draw);
    return image ? std::make_shared<const pf::Image>(std::move(*image)) : nullptr;
}

// The shape mirrors around x = 60, the middle of the square: the rim runs from 34 to 86, 26 to
// each side. A point moved on one side needs its partner moved too.
void bell(pf::GraphicsContext& context) {
    context.setFillColor(pf::Color::whiteColor());
    context.beginPath();
    context.moveTo(34, 82);
    context.addLineTo(40, 74);
    context.addCurveTo(42, 70, 42, 64, 42, 58);
    context.addCurveTo(42, 45, 50, 37, 60, 37);
    context.addCurveTo(70, 37, 78, 45, 78, 58);
    context.addCurveTo(78, 64, 78, 70, 80, 74);
    context.addLineTo(86, 82);
    context.closePath();
    context.fillPath();
    context.fillEllipse({52, 84, 16, 11});
    context.fillEllipse({56, 29, 8, 8});
}

// The tip is at (60, 92) and the hole is centred on (60, 52), where the head is widest, from 40 to
// 80. The hole is painted over rather than cut out, so it blends in only on a disc filled with
// Colors::background(), as registerPage gives the light pages.
void pin(pf::GraphicsContext& context) {
    context.setFillColor(pf::Color::whiteColor());
    context.beginPath();
    context.moveTo(60, 92);
    context.addCurveTo(52, 79, 40, 67, 40, 52);
    context.addCurveTo(40, 40, 49, 31, 60, 31);
    context.addCurveTo(71, 31, 80, 40, 80, 52);
    context.addCurveTo(80, 67, 68, 79, 60, 92);
    context.closePath();
    context.fillPath();
    // The hole shows the disc's own colour.
    context.setFillColor(Colors::background());
    context.fillEllipse({51, 43, 18, 18});
}

}  // namespace

std::shared_ptr<const pf::Image> WelcomePageImages::notifications() {
    // A function-local static is initialised once, even with several threads asking; a null result
    // would be kept as well.
    static const std::shared_ptr<const pf::Image> image = drawn(bell);
    return image;
}

std::shared_ptr<const pf::Image> WelcomePageImages::location() {
    static const std::shared_ptr<const pf::Image> image = drawn(pin);
    return image;
}

}  // namespace app
