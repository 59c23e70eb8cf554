/*
 * Supplies the two arrows of the history control, from the bundle or drawn in code. Each is
 * resolved on the first call and kept in a function static, so later calls share one image, and a
 * null result would be kept as well.
 */
#include "Veltrano/shell/web/WebPageImages.h"

#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {

namespace {

std::shared_ptr<const pf::Image> chevron(bool pointsLeft) {
    const pf::ImageRenderer renderer({22, 22}, 2);
    std::optional<pf::Image> image = renderer.image([pointsLeft](pf::GraphicsContext& context) {
        context.setStrokeColor(pf::Color::blackColor());
        context.setLineWidth(2.5);
        context.setLineCap(pf::GraphicsContext::LineCap::Round);
        // The back arrow runs through (15, 4), (7, 11) and (15, 18); the forward arrow swaps 7 and
        // 15, its mirror image about x = 11.
        const double tip = pointsLeft ? 7 : 15;
        const double tail = pointsLeft ? 15 : 7;
        context.beginPath();
        context.moveTo(tail, 4);
        context.addLineTo(tip, 11);
        context.addLineTo(tail, 18);
        context.strokePath();
    });
    if (!image) return nullptr;
    // A template image is drawn in the tint colour, so the black stroke only supplies the shape.
    return std::make_shared<pf::Image>(image->imageWithRenderingMode(pf::Image::RenderingMode::AlwaysTemplate));
}

std::shared_ptr<const pf::Image> named(const char* name, bool pointsLeft) {
    const pf::Bundle& bundle = pf::Bundle::forDeliverable("Veltrano");
    // A file that exists but yields no image also falls through to the drawn arrow.
    if (bundle.pathForResource(name, ""))
        if (auto image = pf::Image::named(name, bundle)) return image;
    return chevron(pointsLeft);
}

}  // namespace

std::shared_ptr<const pf::Image> WebPageImages::back() {
    static const std::shared_ptr<const pf::Image> image = named("back.png", true);
    return image;
}

std::shared_ptr<const pf::Image> WebPageImages::forward() {
    static const std::shared_ptr<const pf::Image> image = named("forward.png", false);
    return image;
}

}  // namespace app
