/*
 * Answers icons by name from a cache, then from the application's bundle, and last from a table of
 * small vector drawings. A drawing holds shapes alone; icon() prepares the colours and line width
 * before running it, so one drawing can serve in different colours. What was found or drawn stays
 * cached for the life of the process.
 */
#include "Veltrano/maps/screen/MapScreenImages.h"

#include <functional>
#include <map>
#include <numbers>

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {
namespace {

// The drawings below use fixed coordinates within this square; changing the side does not scale
// them.
constexpr double kSide = 26;

using Drawing = std::function<void(pf::GraphicsContext&)>;

// Stroke and fill get the same colour, so a drawing may mix outlines and solid parts.
pf::Image icon(const Drawing& drawing, const pf::Color& colour) {
    return *pf::ImageRenderer({kSide, kSide}, 2).image([&](pf::GraphicsContext& context) {
        context.setStrokeColor(colour);
        context.setFillColor(colour);
        context.setLineWidth(2);
        drawing(context);
    });
}

// A folded map.
void maps(pf::GraphicsContext& c) {
    c.beginPath();
    c.moveTo(3, 6), c.addLineTo(9, 3), c.addLineTo(17, 6), c.addLineTo(23, 3);
    c.addLineTo(23, 20), c.addLineTo(17, 23), c.addLineTo(9, 20), c.addLineTo(3, 23), c.closePath();
    c.moveTo(9, 3), c.addLineTo(9, 20);
    c.moveTo(17, 6), c.addLineTo(17, 23);
    c.strokePath();
}

// A padlock, shut or open.
void lock(pf::GraphicsContext& c, bool shut) {
    c.fillRect({6, 12, 14, 11});
    c.beginPath();
    // The bow starts at its left foot, (8, 10). Shut, it ends at (18, 10) and a short line joins
    // it to the body at y 12; open, it stops near (15.5, 5.7), so its right side hangs free.
    c.addArc(13, 10, 5, std::numbers::pi, shut ? 0 : -std::numbers::pi / 3, false);
    if (shut) c.addLineTo(18, 12);
    c.moveTo(8, 10), c.addLineTo(8, 12);
    c.strokePath();
}

// Cross hairs round a dot.
void locate(pf::GraphicsContext& c) {
    c.strokeEllipse({6, 6, 14, 14});
    c.fillEllipse({11, 11, 4, 4});
    // The points are taken in pairs, giving four separate lines. They end at 6 and 20, the edges
    // of the circle, and leave its inside to the dot.
    c.strokeLineSegments({{13, 1}, {13, 6}, {13, 20}, {13, 25}, {1, 13}, {6, 13}, {20, 13}, {25, 13}});
}

// Three dots with name bars beside them.
void cities(pf::GraphicsContext& c) {
    for (const double y : {5.0, 12.0, 19.0}) {
        c.fillEllipse({2, y, 4, 4});
        c.fillRect({9, y + 1, 14, 2});
    }
}

// A box with an arrow leaving it upwards.
void action(pf::GraphicsContext& c) {
    c.beginPath();
    c.moveTo(9, 10), c.addLineTo(5, 10), c.addLineTo(5, 24), c.addLineTo(21, 24), c.addLineTo(21, 10);
    c.addLineTo(17, 10);
    c.moveTo(13, 17), c.addLineTo(13, 2);
    c.moveTo(8, 7), c.addLineTo(13, 2), c.addLineTo(18, 7);
    c.strokePath();
}

void play(pf::GraphicsContext& c) {
    c.beginPath();
    c.moveTo(7, 4), c.addLineTo(22, 13), c.addLineTo(7, 22), c.closePath();
    c.fillPath();
}

void stop(pf::GraphicsContext& c) { c.fillRect({6, 6, 14, 14}); }

// Built at the first call and then shared. A name that is missing here has no fallback drawing.
const std::map<std::string, Drawing, std::less<>>& drawings() {
    static const std::map<std::string, Drawing, std::less<>> all = {
        {MapScreenImages::kMaps, maps},
        {MapScreenImages::kMapIcon, maps},
        {MapScreenImages::kLockOn, [](pf::GraphicsContext& c) { lock(c, true); }},
        {MapScreenImages::kLockOff, [](pf::GraphicsContext& c) { lock(c, false); }},
        {MapScreenImages::kAction, action},
        {MapScreenImages::kLocate, locate},
        {MapScreenImages::kCities, cities},
        {MapScreenImages::kPlay, play},
        {MapScreenImages::kStop, stop},
    };
    return all;
}

}  // namespace

// Only icons that exist are cached. An unknown name is searched for again at each call and answers
// null.
std::shared_ptr<const pf::Image> MapScreenImages::named(const std::string& name) {
    // The screen is used on the main thread alone.
    static std::map<std::string, std::shared_ptr<const pf::Image>, std::less<>> made;
    if (const auto found = made.find(name); found != made.end()) return found->second;
    // The shipped resource comes first and is returned as it is; the colours below apply to drawn
    // icons alone.
    std::shared_ptr<const pf::Image> image = pf::Image::named(name, pf::Bundle::forDeliverable("Veltrano"));
    if (!image) {
        const auto drawing = drawings().find(name);
        if (drawing == drawings().end()) return nullptr;
        // The player's buttons sit on the pale controls panel, the others on the bar.
        const bool player = name == kPlay || name == kStop;
        // The colour becomes part of the cached picture, so a later change of these colours does
        // not reach an icon already drawn.
        image = std::make_shared<const pf::Image>(icon(drawing->second, player ? Colors::barTint() : Colors::tint()));
    }
    made.emplace(name, image);
    return image;
}

}  // namespace app
