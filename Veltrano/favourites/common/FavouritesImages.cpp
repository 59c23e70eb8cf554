/*
 * Looks a picture up in three steps: the pictures already made, the bundle, then the drawings
 * below. Drawn shapes become template images, while a bundle picture keeps its own rendering mode.
 * The store is a static map without a lock, which is why calls must stay on one thread.
 */
#include "Veltrano/favourites/common/FavouritesImages.h"

#include <map>
#include <numbers>
#include <optional>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {
namespace {

// Template pictures: drawn in black, the bar tints them.
std::optional<pf::Image> draw(const std::string& name) {
    if (name == "drop_pin") {
        return pf::ImageRenderer({22, 22}, 2).image([](pf::GraphicsContext& context) {
            context.setFillColor(pf::Color::blackColor());
            context.beginPath();
            context.addArc(11, 8, 6, 0, 2 * std::numbers::pi, false);
            context.fillPath();
            // The stem starts at 12, two points inside the disc, which reaches down to 14, so head
            // and stem join without a gap.
            context.fillRect({10, 12, 2, 9});
        });
    }
    if (name == "tpl_sort-list") {
        return pf::ImageRenderer({22, 22}, 2).image([](pf::GraphicsContext& context) {
            context.setFillColor(pf::Color::blackColor());
            // Bars 2 high at every 5 points leave gaps of 3.
            for (double y : {5.0, 10.0, 15.0}) context.fillRect({3, y, 16, 2});
        });
    }
    if (name == "tpl_locate") {
        return pf::ImageRenderer({22, 22}, 2).image([](pf::GraphicsContext& context) {
            context.setFillColor(pf::Color::blackColor());
            context.beginPath();
            context.moveTo(19, 3);
            context.addLineTo(11, 20);
            context.addLineTo(10, 12);
            context.addLineTo(2, 11);
            context.closePath();
            context.fillPath();
        });
    }
    return std::nullopt;
}

}  // namespace

std::shared_ptr<const pf::Image> FavouritesImages::named(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const pf::Image>> made;
    if (const auto found = made.find(name); found != made.end()) return found->second;
    std::shared_ptr<const pf::Image> image = pf::Image::named(name, pf::Bundle::forDeliverable("Veltrano"));
    if (!image) {
        if (auto drawn = draw(name))
            image = std::make_shared<const pf::Image>(drawn->imageWithRenderingMode(pf::Image::RenderingMode::AlwaysTemplate));
    }
    // A failed lookup is not stored, so an unknown name goes through the bundle and the drawings
    // again at the next call.
    if (image) made.emplace(name, image);
    return image;
}

}  // namespace app
