/*
 * Draws a white arrow and a thin circle in code and hands them out by name as shared images. A
 * picture is drawn at its first request and kept in a static map, so later calls share one object.
 * The map is read and changed without a lock, so calls must not overlap on several threads.
 */
#include "Veltrano/wind/common/WindImages.h"

#include <map>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {
namespace {

constexpr double kSide = 44;

std::shared_ptr<const pf::Image> drawn(const std::function<void(pf::GraphicsContext&)>& draw) {
    auto image = pf::ImageRenderer({kSide, kSide}, 2).image(draw);
    return image ? std::make_shared<const pf::Image>(std::move(*image)) : nullptr;
}

std::shared_ptr<const pf::Image> makeArrow() {
    return drawn([](pf::GraphicsContext& context) {
        // A shaft from the top with the head at the bottom, clear of a speed text in the middle.
        const double c = kSide / 2;
        context.setFillColor(pf::Color::whiteColor());
        context.beginPath();
        // With c at 22 the tip lies at (22, 43) and the barbs at y 33. The shaft piece below fills
        // y 1 to 8, which leaves 8 to 33 free.
        context.moveTo(c, kSide - 1);
        context.addLineTo(c - 7, kSide - 11);
        context.addLineTo(c - 2.5, kSide - 9);
        context.addLineTo(c - 2.5, kSide - 7);
        context.addLineTo(c + 2.5, kSide - 7);
        context.addLineTo(c + 2.5, kSide - 9);
        context.addLineTo(c + 7, kSide - 11);
        context.closePath();
        context.fillPath();
        context.setFillColor(pf::Color::colorWithWhite(1, 0.85));
        context.fillRect({c - 1.5, 1, 3, 7});
    });
}

std::shared_ptr<const pf::Image> makeCircle() {
    return drawn([](pf::GraphicsContext& context) {
        context.setStrokeColor(pf::Color::colorWithWhite(1, 0.75));
        context.setLineWidth(1.5);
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
    // A failed drawing is stored as null too and is not tried again; unknown names have returned
    // before this and add no entry.
    made.emplace(name, image);
    return image;
}

}  // namespace app
