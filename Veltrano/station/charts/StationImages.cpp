/*
 * Finds a station image by name, trying a bundle file, then a drawing made in code, then the
 * shared chart images, and keeps what it found in a map that lasts as long as the program. Later
 * calls for that name share the same immutable image. The map has no lock, so calls must not
 * overlap on different threads.
 */
#include "Veltrano/station/charts/StationImages.h"

#include <map>
#include <optional>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/charts/ChartImages.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {
namespace {

constexpr double kIcon = 24;

// An empty result means there is no drawing for the name here, which lets the caller go on to the
// shared chart images.
std::optional<pf::Image> draw(const std::string& name) {
    const pf::Color white = pf::Color::whiteColor();
    if (name == "ic_co2") {
        return pf::ImageRenderer({kIcon, kIcon}, 2).image([&](pf::GraphicsContext& c) {
            c.setStrokeColor(white);
            c.setLineWidth(1.5);
            c.strokeEllipse({3, 6, 12, 12});
            c.strokeEllipse({11, 4, 10, 10});
            c.strokeEllipse({12, 14, 7, 7});
        });
    }
    if (name == "ic_noise") {
        return pf::ImageRenderer({kIcon, kIcon}, 2).image([&](pf::GraphicsContext& c) {
            c.setFillColor(white);
            c.beginPath();
            c.moveTo(3, 9), c.addLineTo(8, 9), c.addLineTo(13, 4), c.addLineTo(13, 20), c.addLineTo(8, 15),
                c.addLineTo(3, 15);
            c.closePath();
            c.fillPath();
            c.setStrokeColor(white);
            c.setLineWidth(1.5);
            // The points are taken in pairs, one line per pair, so each tip is listed twice:
            // (16,9) to (18,12) and (18,12) to (16,15) make the small wave, the other four points
            // the large one.
            c.strokeLineSegments({{16, 9}, {18, 12}, {18, 12}, {16, 15}, {19, 6}, {22, 12}, {22, 12}, {19, 18}});
        });
    }
    if (name == "ic_rain") {
        return pf::ImageRenderer({kIcon, kIcon}, 2).image([&](pf::GraphicsContext& c) {
            c.setFillColor(Colors::rain());
            c.beginPath();
            // The triangle's base at y 13 lies inside the circle, which spans y 8 to 20, so the
            // two fills merge into one drop.
            c.moveTo(12, 3), c.addLineTo(18, 13), c.addLineTo(6, 13);
            c.closePath();
            c.fillPath();
            c.fillEllipse({6, 8, 12, 12});
        });
    }
    if (name == "tpl_sort-list") {
        return pf::ImageRenderer({22, 22}, 2).image([&](pf::GraphicsContext& c) {
            c.setFillColor(white);
            // Bars 2 high at a step of 5 leave gaps of 3, and x from 3 to 19 leaves 3 free on both
            // sides of the 22 wide image.
            for (const double y : {5.0, 10.0, 15.0}) c.fillRect({3, y, 16, 2});
        });
    }
    return std::nullopt;
}

}  // namespace

std::shared_ptr<const pf::Image> StationImages::named(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const pf::Image>> made;
    if (const auto found = made.find(name); found != made.end()) return found->second;
    std::shared_ptr<const pf::Image> image = pf::Image::named(name, pf::Bundle::forDeliverable("Veltrano"));
    if (!image) {
        if (auto drawn = draw(name)) image = std::make_shared<const pf::Image>(std::move(*drawn));
    }
    // The icons the chart screen draws too.
    if (!image) image = ChartImages::named(name);
    // A miss is not remembered, so an unknown name goes through the whole search again on its next
    // call.
    if (image) made.emplace(name, image);
    return image;
}

}  // namespace app
