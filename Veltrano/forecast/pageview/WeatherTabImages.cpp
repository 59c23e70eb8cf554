#include "Veltrano/forecast/pageview/WeatherTabImages.h"

#include <cmath>
#include <map>
#include <numbers>
#include <optional>

#include "Veltrano/forecast/page/PageImages.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {
namespace {

constexpr double kPi = std::numbers::pi;

// An arrow pointing up and right, as location marks are drawn.
void locator(pf::GraphicsContext& context) {
    context.setFillColor(pf::Color::whiteColor());
    context.beginPath();
    context.moveTo(15, 1), context.addLineTo(9, 15), context.addLineTo(8, 8), context.addLineTo(1, 7);
    context.closePath();
    context.fillPath();
}

// A station mast with two waves either side.
void station(pf::GraphicsContext& context) {
    context.setFillColor(pf::Color::whiteColor());
    context.fillRect({7, 7, 2, 8});
    context.fillEllipse({6, 4, 4, 4});
    context.setStrokeColor(pf::Color::whiteColor());
    context.setLineWidth(1.2);
    // Both waves centre on (8, 6), the middle of the mast's disc. The outer one spans x 1.5 to
    // 14.5, within the 16-wide canvas. Each side begins its own path so that no line joins the two
    // arcs.
    for (const double radius : {4.0, 6.5}) {
        context.beginPath();
        context.addArc(8, 6, radius, -kPi * 0.3, kPi * 0.3, false);
        context.strokePath();
        context.beginPath();
        context.addArc(8, 6, radius, kPi * 0.7, kPi * 1.3, false);
        context.strokePath();
    }
}

// A sun behind a cloud.
void weather(pf::GraphicsContext& context) {
    context.setFillColor(pf::Color::blackColor());
    context.fillEllipse({13, 3, 12, 12});
    context.setStrokeColor(pf::Color::blackColor());
    context.setLineWidth(2);
    // Eight rays, 45 degrees apart, start 2 units outside the sun's radius of 6. Ray 4, for
    // instance, runs from (11, 9) to (8.5, 9).
    for (int ray = 0; ray < 8; ++ray) {
        const double angle = ray * kPi / 4;
        context.beginPath();
        context.moveTo(19 + 8 * std::cos(angle), 9 + 8 * std::sin(angle));
        context.addLineTo(19 + 10.5 * std::cos(angle), 9 + 10.5 * std::sin(angle));
        context.strokePath();
    }
    // Two discs and a bar merge into the cloud; the left disc and the bar both end at y 24, giving
    // it a flat base.
    context.fillEllipse({3, 12, 12, 12});
    context.fillEllipse({9, 9, 12, 12});
    context.fillRect({7, 18, 16, 6});
}

// Three streaks, the lower two curling back.
void wind(pf::GraphicsContext& context) {
    context.setStrokeColor(pf::Color::blackColor());
    context.setLineWidth(2.5);
    context.beginPath();
    context.moveTo(3, 8), context.addLineTo(18, 8);
    // The first control point keeps y at 8, so the curl leaves the straight part without a kink.
    // The middle streak stays straight.
    context.addCurveTo(24, 8, 24, 1, 18, 2);
    context.strokePath();
    context.beginPath();
    context.moveTo(3, 14), context.addLineTo(24, 14);
    context.strokePath();
    context.beginPath();
    context.moveTo(3, 20), context.addLineTo(16, 20);
    context.addCurveTo(22, 20, 22, 27, 16, 26);
    context.strokePath();
}

// Three bars: the side menu.
void menu(pf::GraphicsContext& context) {
    context.setFillColor(pf::Color::whiteColor());
    for (const double y : {5.0, 10.0, 15.0}) context.fillRect({2, y, 18, 2});
}

// Each canvas size matches the fixed coordinates in its routine, so change them together. An
// unknown name gives nullopt, which sends the caller on to PageImages.
std::optional<pf::Image> draw(const std::string& name) {
    if (name == "ic_menu") return pf::ImageRenderer({22, 22}, 2).image(menu);
    if (name == "ic_locator") return pf::ImageRenderer({16, 16}, 2).image(locator);
    if (name == "ic_netatmo") return pf::ImageRenderer({16, 16}, 2).image(station);
    if (name == "tpl_weather") return pf::ImageRenderer({28, 28}, 2).image(weather);
    if (name == "ic_wind") return pf::ImageRenderer({28, 28}, 2).image(wind);
    return std::nullopt;
}

}  // namespace

std::shared_ptr<const pf::Image> WeatherTabImages::named(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const pf::Image>> made;
    if (const auto found = made.find(name); found != made.end()) return found->second;
    std::shared_ptr<const pf::Image> image = pf::Image::named(name, pf::Bundle::forDeliverable("Veltrano"));
    if (!image) {
        if (auto drawn = draw(name)) image = std::make_shared<const pf::Image>(std::move(*drawn));
    }
    // This return comes before the map is filled, so names left to PageImages are looked up afresh
    // on every call.
    if (!image) return PageImages::named(name);
    made.emplace(name, image);
    return image;
}

}  // namespace app
