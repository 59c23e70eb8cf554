/*
 * Supplies pictures by name, from the app's bundle where it has them and drawn in code otherwise.
 * named looks in its cache, then in the bundle, and last asks draw, which recognises a few fixed
 * names and two prefixes followed by a warning level. The shapes are drawn at scale 2 in point
 * coordinates with y growing downward.
 */
#include "Veltrano/shell/interface/ForecastImages.h"

#include <map>
#include <optional>

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {
namespace {

constexpr const char* kWarnIcon = "ic_warn-lev";
constexpr const char* kWarnBanner = "warn-open-lev";

// Levels above 3 share the colour of 3, and everything below 2 takes that of level 1, including 0.
// A caller that wants nothing drawn for 0 has to check it first.
const pf::Color& levelColour(int level) {
    if (level >= 3) return Colors::alertLevel3();
    if (level == 2) return Colors::alertLevel2();
    return Colors::alertLevel1();
}

// Reads the number after the prefix: "ic_warn-lev2" gives 2, the bare prefix gives none. std::stoi
// throws both for text without a number and for one too large for int, and the catch turns either
// into no level. It also stops at the first non-digit, so trailing text after the number is
// ignored.
std::optional<int> levelIn(const std::string& name, const std::string& prefix) {
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size()) return std::nullopt;
    try {
        return std::stoi(name.substr(prefix.size()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void triangle(pf::GraphicsContext& context, const pf::Rect& box, const pf::Color& colour) {
    context.setFillColor(colour);
    context.beginPath();
    context.moveTo(box.x + box.width / 2, box.y);
    context.addLineTo(box.x + box.width, box.y + box.height);
    context.addLineTo(box.x, box.y + box.height);
    context.closePath();
    context.fillPath();
    context.setFillColor(pf::Color::whiteColor());
    // The exclamation mark scales with the box. For the icon's 20 by 18 box the stroke is about
    // 2.2 wide and runs from 35 to 70 percent of the height; the square dot starts at 78 percent
    // and still ends above the base.
    const double bar = box.width / 9;
    context.fillRect({box.x + box.width / 2 - bar / 2, box.y + box.height * 0.35, bar, box.height * 0.35});
    context.fillRect({box.x + box.width / 2 - bar / 2, box.y + box.height * 0.78, bar, bar});
}

std::optional<pf::Image> draw(const std::string& name) {
    if (const auto level = levelIn(name, kWarnIcon)) {
        // Level 0 is no warning: an empty picture of the icon's size (the older favourites row
        // asks for it when a place has none).
        return pf::ImageRenderer({22, 20}, 2).image([&](pf::GraphicsContext& context) {
            // The renderer runs either way, so level 0 still yields a picture of 22 by 20 and a
            // layout using it keeps its size.
            if (*level > 0) triangle(context, {1, 1, 20, 18}, levelColour(*level));
        });
    }
    if (const auto level = levelIn(name, kWarnBanner)) {
        return pf::ImageRenderer({375, 28}, 2).image([&](pf::GraphicsContext& context) {
            context.setFillColor(levelColour(*level));
            context.fillRect({0, 0, 375, 28});
            triangle(context, {10, 4, 22, 20}, pf::Color::colorWithWhite(0.15));
        });
    }
    if (name == "ic_down" || name == "ic_up") {
        const bool down = name == "ic_down";
        return pf::ImageRenderer({22, 22}, 2).image([down](pf::GraphicsContext& context) {
            context.setStrokeColor(pf::Color::whiteColor());
            context.setLineWidth(2.5);
            context.beginPath();
            // The arrow's tip is the middle point: for down it goes from y 8 to 15, which is lower
            // on the screen, and for up from 14 to 7.
            context.moveTo(4, down ? 8 : 14);
            context.addLineTo(11, down ? 15 : 7);
            context.addLineTo(18, down ? 8 : 14);
            context.strokePath();
        });
    }
    if (name == "ic-tick") {
        return pf::ImageRenderer({22, 22}, 2).image([](pf::GraphicsContext& context) {
            context.setStrokeColor(pf::Color::whiteColor());
            context.setLineWidth(2.5);
            context.beginPath();
            context.moveTo(4, 12), context.addLineTo(9, 17), context.addLineTo(18, 6);
            context.strokePath();
        });
    }
    if (name == "invalid_overview_map") {
        return pf::ImageRenderer({120, 120}, 2).image([](pf::GraphicsContext& context) {
            context.setFillColor(pf::Color::colorWithWhite(0.8));
            context.fillRect({0, 0, 120, 120});
            context.setStrokeColor(pf::Color::colorWithWhite(0.55));
            context.setLineWidth(3);
            context.beginPath();
            // The second moveTo starts a new line within the same path, so one stroke draws both
            // arms of the cross.
            context.moveTo(40, 40), context.addLineTo(80, 80), context.moveTo(80, 40), context.addLineTo(40, 80);
            context.strokePath();
        });
    }
    // An unknown name has no drawing, and named then returns null.
    return std::nullopt;
}

}  // namespace

std::shared_ptr<const pf::Image> ForecastImages::named(const std::string& name) {
    // Lives as long as the program and is never emptied, so a name found once keeps returning the
    // same shared picture.
    static std::map<std::string, std::shared_ptr<const pf::Image>> made;
    if (const auto found = made.find(name); found != made.end()) return found->second;
    std::shared_ptr<const pf::Image> image = pf::Image::named(name, pf::Bundle::forDeliverable("Veltrano"));
    if (!image) {
        if (auto drawn = draw(name)) image = std::make_shared<const pf::Image>(std::move(*drawn));
    }
    // Misses are not remembered: an unknown name goes through the bundle and draw again on each
    // call.
    if (image) made.emplace(name, image);
    return image;
}

}  // namespace app
