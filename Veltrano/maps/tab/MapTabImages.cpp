#include "Veltrano/maps/tab/MapTabImages.h"

#include <functional>
#include <map>
#include <numbers>

#include "Veltrano/maps/screen/MapScreenImages.h"
#include "Veltrano/shell/appearance/Colors.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {
namespace {

constexpr double kSide = 26;

using Drawing = std::function<void(pf::GraphicsContext&)>;

std::shared_ptr<const pf::Image> drawn(const pf::Size& size, const Drawing& drawing) {
    return std::make_shared<const pf::Image>(*pf::ImageRenderer(size, 2).image([&](pf::GraphicsContext& context) {
        context.setStrokeColor(Colors::tint());
        context.setFillColor(Colors::tint());
        context.setLineWidth(2);
        drawing(context);
    }));
}

// Three sheets stacked on one another.
void layers(pf::GraphicsContext& c) {
    for (const double y : {15.0, 10.0, 5.0}) {
        c.beginPath();
        c.moveTo(13, y), c.addLineTo(23, y + 5), c.addLineTo(13, y + 10), c.addLineTo(3, y + 5), c.closePath();
        c.setFillColor(Colors::background());
        c.fillPath();
        c.beginPath();
        c.moveTo(13, y), c.addLineTo(23, y + 5), c.addLineTo(13, y + 10), c.addLineTo(3, y + 5), c.closePath();
        c.strokePath();
    }
}

// An "i" in a ring.
void info(pf::GraphicsContext& c) {
    c.strokeEllipse({3, 3, 20, 20});
    c.fillEllipse({11.5, 7, 3, 3});
    c.fillRect({12, 11.5, 2, 8});
}

// A sun half behind a cloud.
void weather(pf::GraphicsContext& c) {
    c.setFillColor(Colors::ovYellow());
    c.fillEllipse({4, 3, 13, 13});
    c.setStrokeColor(Colors::ovYellow());
    c.strokeLineSegments({{10.5, 0}, {10.5, 1.5}, {1, 9.5}, {2.5, 9.5}, {17, 3}, {18.5, 1.5}});
    c.setFillColor(Colors::tint());
    c.fillEllipse({9, 11, 10, 10});
    c.fillEllipse({15, 8, 10, 10});
    c.fillEllipse({5, 15, 8, 7});
    c.fillRect({9, 16, 16, 6});
    c.fillEllipse({21, 14, 5, 8});
}

// A wireless sign struck through, pale on the panel's colour.
void noWifi(pf::GraphicsContext& c) {
    const double x = MapTabImages::kNoWifiWidth / 2;
    const double y = 230;
    c.setStrokeColor(pf::Color(1, 1, 1, 0.55));
    c.setFillColor(pf::Color(1, 1, 1, 0.55));
    c.setLineWidth(16);
    for (const double radius : {50.0, 95.0, 140.0}) {
        c.beginPath();
        c.addArc(x, y, radius, -std::numbers::pi * 0.78, -std::numbers::pi * 0.22, false);
        c.strokePath();
    }
    c.fillEllipse({x - 14, y - 14, 28, 28});
    c.setStrokeColor(Colors::alertLevel3());
    c.setLineWidth(14);
    c.strokeLineSegments({{x - 110, 60}, {x + 110, 280}});
}

// A tick.
void tick(pf::GraphicsContext& c) {
    c.setLineWidth(2.5);
    c.beginPath();
    c.moveTo(5, 13), c.addLineTo(11, 19), c.addLineTo(21, 7);
    c.strokePath();
}

std::shared_ptr<const pf::Image> draw(const std::string& name) {
    if (name == MapTabImages::kLayers) return drawn({kSide, kSide}, layers);
    if (name == MapTabImages::kInfo) return drawn({kSide, kSide}, info);
    if (name == MapTabImages::kWeather) return drawn({kSide, kSide}, weather);
    if (name == MapTabImages::kTick) return drawn({kSide, kSide}, tick);
    if (name == MapTabImages::kNoWifi) return drawn({MapTabImages::kNoWifiWidth, MapTabImages::kNoWifiHeight}, noWifi);
    // The region list's lock is the map screen's padlock under the list's own name.
    if (name == MapTabImages::kLockOn) return MapScreenImages::named(MapScreenImages::kLockOn);
    return nullptr;
}

}  // namespace

std::shared_ptr<const pf::Image> MapTabImages::named(const std::string& name) {
    // The tab is used on the main thread alone.
    static std::map<std::string, std::shared_ptr<const pf::Image>, std::less<>> made;
    if (const auto found = made.find(name); found != made.end()) return found->second;
    std::shared_ptr<const pf::Image> image = pf::Image::named(name, pf::Bundle::forDeliverable("Veltrano"));
    if (!image) image = draw(name);
    // Names the application has no picture for (a menu's remote icons) are remembered as well:
    // the resources do not change while it runs.
    made.emplace(name, image);
    return image;
}

}  // namespace app
