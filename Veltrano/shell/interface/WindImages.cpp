/*
 * Draws two white pictures in code and keeps them in a map by name, so later requests share the
 * first result. Both are drawn on the same 44-point square around the same centre, so they line up
 * when laid over each other at equal size.
 */
#include "Veltrano/shell/interface/WindImages.h"

#include <map>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {
namespace {

constexpr double kSide = 44;

// Moves the rendered picture into shared, read-only ownership; a renderer that gives no image
// results in null.
std::shared_ptr<const pf::Image> drawn(const std::function<void(pf::GraphicsContext&)>& draw) {
    auto image = pf::ImageRenderer({kSide, kSide}, 2).image(draw);
    return image ? std::make_shared<const pf::Image>(std::move(*image)) : nullptr;
}

std::shared_ptr<const pf::Image> makeArrow() {
    return drawn([](pf::GraphicsContext& context) {
        // Head and tail sit outside the ring, clear of the texts inside it; the head points
        // where the wind blows.
        const double c = kSide / 2;
        context.setFillColor(pf::Color::whiteColor());
        context.beginPath();
        // The head has its tip at (22, 44) and a base 12 points wide at y 37.5. The tail below is
        // 3 points wide and runs from y 0 to 5.5.
        context.moveTo(c, kSide);
        context.addLineTo(c - 6, kSide - 6.5);
        context.addLineTo(c + 6, kSide - 6.5);
        context.closePath();
        context.fillPath();
        context.setFillColor(pf::Color::colorWithWhite(1, 0.85));
        context.fillRect({c - 1.5, 0, 3, 5.5});
    });
}

std::shared_ptr<const pf::Image> makeCircle() {
    return drawn([](pf::GraphicsContext& context) {
        context.setStrokeColor(pf::Color::colorWithWhite(1, 0.75));
        context.setLineWidth(1.5);
        // The ellipse's box runs from 6 to 38 on both axes, which makes a circle 32 points across.
        context.strokeEllipse({6, 6, kSide - 12, kSide - 12});
    });
}

}  // namespace

std::shared_ptr<const pf::Image> WindImages::named(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const pf::Image>> made;
    if (const auto found = made.find(name); found != made.end()) return found->second;
    std::shared_ptr<const pf::Image> image;
    if (name == kArrow) image = makeArrow();
    else if (name == kCircle) image = makeCircle();
    else return nullptr;
    made.emplace(name, image);
    return image;
}

}  // namespace app
