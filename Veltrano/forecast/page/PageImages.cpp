/*
 * Finds or draws small pictures by name and keeps them for later calls. A lookup goes through the
 * pictures already made, then the bundle, then a drawing routine that compares the name with the
 * shapes it knows, and last to the forecast set. What the bundle or the drawing routine yields is
 * stored under its name; what the forecast set returns is passed on without being stored. The
 * shapes are drawn as vectors in point coordinates with y growing downward.
 */
#include "Veltrano/forecast/page/PageImages.h"

#include <cmath>
#include <map>
#include <numbers>
#include <optional>

#include "Veltrano/shell/appearance/Colors.h"
#include "Veltrano/shell/interface/ForecastImages.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {
namespace {

constexpr const char* kCloseIcon = "warn-close-lev";
constexpr const char* kBackgroundSuffix = "-background";

// Anything but 1 and 2 gets the third colour, so a name with digit 0 or 9 still draws a disc.
const pf::Color& levelColour(int level) {
    if (level == 1) return Colors::alertLevel1();
    if (level == 2) return Colors::alertLevel2();
    return Colors::alertLevel3();
}

// Reads the single digit from a close icon name and returns nothing when the name is of the other
// kind. With background true, "warn-close-lev2-background" leaves "2-background", loses its suffix
// and gives 2; with background false the same name gives nothing.
std::optional<int> closeLevel(const std::string& name, bool background) {
    const std::string prefix = kCloseIcon;
    if (name.rfind(prefix, 0) != 0) return std::nullopt;
    std::string rest = name.substr(prefix.size());
    const std::string suffix = kBackgroundSuffix;
    // The strict comparison demands at least one character before the suffix, which also keeps the
    // subtraction below from going under zero.
    const bool hasSuffix = rest.size() > suffix.size() && rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) == 0;
    if (hasSuffix != background) return std::nullopt;
    if (background) rest.resize(rest.size() - suffix.size());
    if (rest.size() != 1 || rest[0] < '0' || rest[0] > '9') return std::nullopt;
    return rest[0] - '0';
}

// Walks ten corners, alternating between an outer and an inner radius, in steps of 36 degrees. At
// size 28 the centre is 14 and the radii are 11.76 and 5.04, so the first corner lies at (14,
// 2.24), the top tip, because the angle starts at minus 90 degrees.
void star(pf::GraphicsContext& context, double size, bool filled) {
    const double centre = size / 2;
    context.beginPath();
    for (int point = 0; point < 10; ++point) {
        const double radius = point % 2 == 0 ? size * 0.42 : size * 0.18;
        const double angle = -std::numbers::pi / 2 + point * std::numbers::pi / 5;
        const double x = centre + radius * std::cos(angle);
        const double y = centre + radius * std::sin(angle);
        if (point == 0) context.moveTo(x, y);
        else context.addLineTo(x, y);
    }
    context.closePath();
    if (filled) {
        context.setFillColor(pf::Color::whiteColor());
        context.fillPath();
        return;
    }
    context.setStrokeColor(pf::Color::whiteColor());
    context.setLineWidth(size / 16);
    context.strokePath();
}

std::optional<pf::Image> draw(const std::string& name) {
    if (name == "trigger") {
        // A ring that pulses around the symbol.
        return pf::ImageRenderer({80, 80}, 2).image([](pf::GraphicsContext& context) {
            context.setStrokeColor(pf::Color::whiteColor());
            context.setLineWidth(4);
            // The stroke straddles its path, so 4 points of width around a box inset by 4 reach
            // from 2 to 78 and stay inside the 80 point canvas.
            context.strokeEllipse({4, 4, 72, 72});
            context.setFillColor(pf::Color::colorWithWhite(1, 0.25));
            context.fillEllipse({16, 16, 48, 48});
        });
    }
    // The digit only has to be present here: the same white cross serves all levels.
    if (const auto level = closeLevel(name, false)) {
        return pf::ImageRenderer({30, 30}, 2).image([](pf::GraphicsContext& context) {
            context.setStrokeColor(pf::Color::whiteColor());
            context.setLineWidth(2.5);
            context.beginPath();
            context.moveTo(9, 9), context.addLineTo(21, 21), context.moveTo(21, 9), context.addLineTo(9, 21);
            context.strokePath();
        });
    }
    if (const auto level = closeLevel(name, true)) {
        const pf::Color colour = levelColour(*level);
        return pf::ImageRenderer({30, 30}, 2).image([colour](pf::GraphicsContext& context) {
            context.setFillColor(colour);
            context.fillEllipse({0, 0, 30, 30});
            // The darker inner disc leaves a rim 3 points wide in the full level colour.
            context.setFillColor(pf::Color::colorWithWhite(0, 0.2));
            context.fillEllipse({3, 3, 24, 24});
        });
    }
    if (name == "ic_star_white_48pt.png" || name == "ic_star_border_white_48pt.png") {
        const bool filled = name == "ic_star_white_48pt.png";
        // Drawn at the size the feedback row shows it.
        return pf::ImageRenderer({28, 28}, 2).image([filled](pf::GraphicsContext& context) { star(context, 28, filled); });
    }
    if (name == "DisclosureArrowUp" || name == "DisclosureArrowDown") {
        const bool down = name == "DisclosureArrowDown";
        return pf::ImageRenderer({16, 10}, 2).image([down](pf::GraphicsContext& context) {
            context.setStrokeColor(pf::Color::whiteColor());
            context.setLineWidth(2);
            context.beginPath();
            // The outer ends sit at y 2 and the tip at y 8 for the down arrow, and the other way
            // round for the up arrow.
            context.moveTo(2, down ? 2 : 8);
            context.addLineTo(8, down ? 8 : 2);
            context.addLineTo(14, down ? 2 : 8);
            context.strokePath();
        });
    }
    return std::nullopt;
}

}  // namespace

std::shared_ptr<const pf::Image> PageImages::named(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const pf::Image>> made;
    if (const auto found = made.find(name); found != made.end()) return found->second;
    std::shared_ptr<const pf::Image> image = pf::Image::named(name, pf::Bundle::forDeliverable("Veltrano"));
    if (!image) {
        if (auto drawn = draw(name)) image = std::make_shared<const pf::Image>(std::move(*drawn));
    }
    // Returning before the store below means such a name goes through the bundle and the drawing
    // routine again at its next request.
    if (!image) return ForecastImages::named(name);
    made.emplace(name, image);
    return image;
}

}  // namespace app
