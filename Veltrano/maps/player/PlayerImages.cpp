/*
 * Supplies the player's pictures by name, from the application's bundle or drawn from plain
 * shapes. A request goes to the cache first, then to the bundle, then to the no-connection picture
 * and last to the table of drawings; what is found is cached. The small icons share one square,
 * colour and line width set up in a single place, so their drawing functions hold only shapes and
 * coordinates.
 */
#include "Veltrano/maps/player/PlayerImages.h"

#include <functional>
#include <map>

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {
namespace {

// Side of the square the icons are laid out in. The drawings use fixed coordinates made for 26, so
// changing this value alone would crop or shift them, not scale them.
constexpr double kSide = 26;
using Drawing = std::function<void(pf::GraphicsContext&)>;

// x1 is the upright edge and x2 the tip, which lies at y 13, half of kSide. With x2 greater than
// x1 it points right.
void triangle(pf::GraphicsContext& c, double x1, double x2) {
    c.beginPath();
    c.moveTo(x1, 5), c.addLineTo(x2, 13), c.addLineTo(x1, 21), c.closePath();
    c.fillPath();
}

void play(pf::GraphicsContext& c) { triangle(c, 7, 21); }
void pause(pf::GraphicsContext& c) { c.fillRect({7, 5, 4, 16}), c.fillRect({15, 5, 4, 16}); }
void forward(pf::GraphicsContext& c) { triangle(c, 5, 17), c.fillRect({18, 5, 3, 16}); }
// The mirror image of forward about x 13: the tip moves from 17 to 9, the edge from 5 to 21, and
// the bar from 18..21 to 5..8.
void back(pf::GraphicsContext& c) {
    c.beginPath();
    c.moveTo(21, 5), c.addLineTo(9, 13), c.addLineTo(21, 21), c.closePath();
    c.fillPath();
    c.fillRect({5, 5, 3, 16});
}

// Rain drops; the precipitation-type one adds a snow crystal.
void drops(pf::GraphicsContext& c, bool withSnow) {
    // Two drops are common to both pictures; the third place, from x 19 on, takes either another
    // drop or the crystal.
    for (const double x : {5.0, 12.0}) c.fillEllipse({x, 9, 5, 8});
    if (!withSnow) return c.fillEllipse({19, 9, 5, 8});
    // The points are taken in pairs, giving four strokes that cross at (21, 14): one upright, one
    // level and two diagonal.
    c.strokeLineSegments({{21, 8}, {21, 20}, {16, 14}, {26, 14}, {17.5, 10.5}, {24.5, 17.5}, {24.5, 10.5}, {17.5, 17.5}});
}

// Stacked sheets, full or outlined.
void overlay(pf::GraphicsContext& c, bool on) {
    c.strokeRect({4, 8, 14, 12});
    if (on) c.fillRect({8, 4, 14, 12});
    else c.strokeRect({8, 4, 14, 12});
}

// Concentric arcs: radar.
void radar(pf::GraphicsContext& c) {
    // Each ring's box is centred on (13, 13): radius 4 gives a box at 9 with side 8. With the line
    // width of 2, the ring of radius 12 reaches from 0 to 26 and just fills the square.
    for (const double r : {4.0, 8.0, 12.0}) c.strokeEllipse({13 - r, 13 - r, 2 * r, 2 * r});
    c.fillEllipse({11, 11, 4, 4});
}

// The globe of a weather satellite's view.
void satellite(pf::GraphicsContext& c) {
    c.strokeEllipse({3, 3, 20, 20});
    c.strokeEllipse({9, 3, 8, 20});
    c.strokeLineSegments({{3, 13}, {23, 13}});
}

void help(pf::GraphicsContext& c) {
    c.strokeEllipse({3, 3, 20, 20});
    c.beginPath();
    c.addArc(13, 10, 3.5, 3.4, 7.2, false);
    c.addLineTo(13, 16);
    c.strokePath();
    c.fillEllipse({12, 18, 2.5, 2.5});
}

void refresh(pf::GraphicsContext& c) {
    c.beginPath();
    c.addArc(13, 13, 8, 0.6, 5.6, false);
    c.strokePath();
    c.beginPath();
    c.moveTo(22, 3), c.addLineTo(22, 10), c.addLineTo(15, 10), c.closePath();
    c.fillPath();
}

// The tint is read while drawing, and named keeps the result, so an icon keeps the colour it was
// first made with.
pf::Image icon(const Drawing& drawing) {
    return *pf::ImageRenderer({kSide, kSide}, 2).image([&](pf::GraphicsContext& context) {
        context.setStrokeColor(Colors::tint());
        context.setFillColor(Colors::tint());
        context.setLineWidth(2);
        drawing(context);
    });
}

// A cloud with a slash through it, on a dark rounded plate.
pf::Image noConnection() {
    return *pf::ImageRenderer({160, 110}, 2).image([](pf::GraphicsContext& c) {
        c.setFillColor(pf::Color(0, 0, 0, 0.6));
        c.fillRect({0, 0, 160, 110});
        c.setFillColor(Colors::tint());
        c.fillEllipse({40, 40, 40, 36}), c.fillEllipse({62, 26, 50, 50}), c.fillEllipse({96, 46, 28, 28});
        c.fillRect({58, 56, 52, 20});
        c.setStrokeColor(Colors::alertLevel3());
        c.setLineWidth(6);
        c.strokeLineSegments({{40, 94}, {122, 16}});
    });
}

const std::map<std::string, Drawing, std::less<>>& drawings() {
    static const std::map<std::string, Drawing, std::less<>> all = {
        {PlayerImages::kPlay, play},
        {PlayerImages::kPause, pause},
        {PlayerImages::kForward, forward},
        {PlayerImages::kBack, back},
        {PlayerImages::kPrec, [](pf::GraphicsContext& c) { drops(c, false); }},
        {PlayerImages::kPrecType, [](pf::GraphicsContext& c) { drops(c, true); }},
        {PlayerImages::kOverlayOn, [](pf::GraphicsContext& c) { overlay(c, true); }},
        {PlayerImages::kOverlayOff, [](pf::GraphicsContext& c) { overlay(c, false); }},
        {PlayerImages::kSwitchToRadar, radar},
        {PlayerImages::kSwitchToSatellite, satellite},
        {PlayerImages::kHelp, help},
        {PlayerImages::kRefresh, refresh},
    };
    return all;
}

}  // namespace

std::shared_ptr<const pf::Image> PlayerImages::named(const std::string& name) {
    // Main thread only, as the player.
    static std::map<std::string, std::shared_ptr<const pf::Image>, std::less<>> made;
    if (const auto found = made.find(name); found != made.end()) return found->second;
    std::shared_ptr<const pf::Image> image = pf::Image::named(name, pf::Bundle::forDeliverable("Veltrano"));
    // Handled apart from the table because it is larger than the icon square and sets its own
    // colours.
    if (!image && name == kNoConnection) image = std::make_shared<const pf::Image>(noConnection());
    if (!image) {
        const auto drawing = drawings().find(name);
        // An unknown name gives null and is not cached, so the bundle is asked again the next
        // time.
        if (drawing == drawings().end()) return nullptr;
        image = std::make_shared<const pf::Image>(icon(drawing->second));
    }
    made.emplace(name, image);
    return image;
}

}  // namespace app
