/*
 * Draws a fixed set of icons in code and keeps the finished images by name. A request looks in the
 * store of finished images first, then in the recipe table, which pairs each name with a side
 * length and a drawing function. The recipe runs in a square renderer and the result is stored
 * before it is returned. Recipes place their shapes as fractions of the side, while many line
 * widths are plain points.
 */
#include "Veltrano/shell/charts/ChartImages.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "Veltrano/shell/appearance/Colors.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageRenderer.h"

namespace app {
namespace {

using Draw = std::function<void(pf::GraphicsContext&, double)>;

constexpr double kRowIcon = 24;
constexpr double kSmallIcon = 10;

// The renderer works at scale 2, so a side of 24 points gives 48 by 48 pixels. A rendering that
// yields no image comes back as null.
std::shared_ptr<const pf::Image> drawn(double side, const Draw& draw) {
    auto image = pf::ImageRenderer({side, side}, 2).image([&](pf::GraphicsContext& context) { draw(context, side); });
    return image ? std::make_shared<const pf::Image>(std::move(*image)) : nullptr;
}

// Fills a disc and strokes eight rays around it, 45 degrees apart. The "rays" argument is the
// length of one ray, not their number.
void sun(pf::GraphicsContext& context, double cx, double cy, double radius, double rays) {
    context.setFillColor(Colors::ovYellow());
    context.fillEllipse({cx - radius, cy - radius, 2 * radius, 2 * radius});
    context.setStrokeColor(Colors::ovYellow());
    // Rays are a third of the radius wide but at least 1: the 10 point sun has radius 2.2, whose
    // third of about 0.73 is raised to 1.
    context.setLineWidth(std::max(1.0, radius / 3));
    for (int k = 0; k < 8; ++k) {
        const double angle = k * std::numbers::pi / 4;
        // Starting at 1.4 radii leaves a gap between disc and ray. For "ic_sun" the radius is 4.8,
        // so the rays run from 6.72 to 9.6 from the centre.
        const double inner = radius * 1.4;
        context.strokeLineSegments({{cx + inner * std::cos(angle), cy + inner * std::sin(angle)},
                                    {cx + (inner + rays) * std::cos(angle), cy + (inner + rays) * std::sin(angle)}});
    }
}

// Three overlapping ellipses with a rectangle filling the gaps between them. The whole shape stays
// within x to x + w and y to y + 0.65 w, which callers need when placing something beside it.
void cloud(pf::GraphicsContext& context, double x, double y, double w) {
    context.setFillColor(pf::Color::whiteColor());
    context.fillEllipse({x, y + w * 0.25, w * 0.5, w * 0.4});
    context.fillEllipse({x + w * 0.25, y, w * 0.55, w * 0.55});
    context.fillEllipse({x + w * 0.55, y + w * 0.2, w * 0.45, w * 0.45});
    context.fillRect({x + w * 0.2, y + w * 0.35, w * 0.65, w * 0.3});
}

void sunOnHorizon(pf::GraphicsContext& context, double side, bool rising) {
    context.setFillColor(Colors::ovYellow());
    context.fillEllipse({side * 0.2, side * 0.35, side * 0.6, side * 0.6});
    context.setFillColor(pf::Color::whiteColor());
    // Painted after the disc so that it crosses it: the disc spans 0.35 to 0.95 of the side, this
    // band 0.70 to 0.82.
    context.fillRect({0, side * 0.7, side, side * 0.12});
    context.setStrokeColor(pf::Color::whiteColor());
    context.setLineWidth(1);
    const double tip = rising ? side * 0.02 : side * 0.32;
    const double foot = rising ? side * 0.32 : side * 0.02;
    context.strokeLineSegments({{side / 2, foot}, {side / 2, tip}});
}

// The table is built on the first call and holds only functions, so no icon is drawn until its
// name is asked for. A new icon needs just one more entry here.
const std::map<std::string, std::pair<double, Draw>>& recipes() {
    static const std::map<std::string, std::pair<double, Draw>> all{
        {"ic_weather", {kRowIcon, [](pf::GraphicsContext& c, double s) {
             // The sun goes first because the cloud must cover part of it; swapping the two calls
             // would put the sun in front.
             sun(c, s * 0.38, s * 0.38, s * 0.16, s * 0.08);
             cloud(c, s * 0.25, s * 0.42, s * 0.7);
         }}},
        {"ic_wind", {kRowIcon, [](pf::GraphicsContext& c, double s) {
             c.setStrokeColor(pf::Color::whiteColor());
             c.setLineWidth(2);
             // Three waves at 7.2, 12 and 16.8 points for a side of 24. The control points lie
             // 0.08 of the side to either side of the line, which bends each into a shallow S.
             for (const double y : {0.3, 0.5, 0.7}) {
                 c.beginPath();
                 c.moveTo(s * 0.1, s * y);
                 c.addCurveTo(s * 0.5, s * (y - 0.08), s * 0.7, s * (y + 0.08), s * 0.9, s * y);
                 c.strokePath();
             }
         }}},
        {"ic_temp", {kRowIcon, [](pf::GraphicsContext& c, double s) {
             c.setStrokeColor(pf::Color::whiteColor());
             c.setLineWidth(1.5);
             c.strokeRect({s * 0.42, s * 0.1, s * 0.16, s * 0.55});
             c.setFillColor(pf::Color(0.95, 0.3, 0.25));
             // The bulb starts at 0.6, above the tube's end at 0.65, so it covers the tube's
             // closed end. The column filled next reaches down to 0.65 and merges with the bulb.
             c.fillEllipse({s * 0.32, s * 0.6, s * 0.36, s * 0.36});
             c.fillRect({s * 0.45, s * 0.35, s * 0.1, s * 0.3});
         }}},
        {"ic_cloud-rain", {kRowIcon, [](pf::GraphicsContext& c, double s) {
             cloud(c, s * 0.1, s * 0.1, s * 0.8);
             c.setStrokeColor(Colors::rain());
             c.setLineWidth(1.5);
             // The cloud ends at 0.1 + 0.8 * 0.65 = 0.62 of the side, so streaks starting at 0.72
             // stay clear of it.
             for (const double x : {0.3, 0.5, 0.7})
                 c.strokeLineSegments({{s * x, s * 0.72}, {s * (x - 0.06), s * 0.92}});
         }}},
        {"ic_sun", {kRowIcon, [](pf::GraphicsContext& c, double s) { sun(c, s / 2, s / 2, s * 0.2, s * 0.12); }}},
        {"ic_pressure", {kRowIcon, [](pf::GraphicsContext& c, double s) {
             c.setStrokeColor(pf::Color::whiteColor());
             c.setLineWidth(1.5);
             c.strokeEllipse({s * 0.1, s * 0.1, s * 0.8, s * 0.8});
             c.setStrokeColor(Colors::ovYellow());
             c.setLineWidth(2);
             // The needle is about 0.31 of the side long, inside the dial's radius of 0.4.
             c.strokeLineSegments({{s / 2, s / 2}, {s * 0.72, s * 0.28}});
         }}},
        {"ic_humidity", {kRowIcon, [](pf::GraphicsContext& c, double s) {
             c.setFillColor(Colors::rain());
             c.beginPath();
             c.moveTo(s / 2, s * 0.08);
             // The curves mirror each other about the middle, 0.8 against 0.2 and 0.85 against
             // 0.15; move a point on one side and its partner must move too.
             c.addCurveTo(s * 0.8, s * 0.45, s * 0.85, s * 0.6, s * 0.8, s * 0.7);
             c.addCurveTo(s * 0.7, s * 0.98, s * 0.3, s * 0.98, s * 0.2, s * 0.7);
             c.addCurveTo(s * 0.15, s * 0.6, s * 0.2, s * 0.45, s / 2, s * 0.08);
             c.closePath();
             c.fillPath();
         }}},
        {"tpl_graphs", {28, [](pf::GraphicsContext& c, double s) {
             c.setStrokeColor(pf::Color::whiteColor());
             c.setLineWidth(2);
             // Points are taken in pairs, one segment each, so the corner where the two axes meet
             // is listed twice.
             c.strokeLineSegments({{s * 0.1, s * 0.1}, {s * 0.1, s * 0.9}, {s * 0.1, s * 0.9}, {s * 0.9, s * 0.9}});
             c.beginPath();
             c.moveTo(s * 0.18, s * 0.7);
             c.addLineTo(s * 0.4, s * 0.45);
             c.addLineTo(s * 0.6, s * 0.6);
             c.addLineTo(s * 0.88, s * 0.2);
             c.strokePath();
         }}},
        {"ic_sunshine", {kSmallIcon, [](pf::GraphicsContext& c, double s) { sun(c, s / 2, s / 2, s * 0.22, s * 0.12); }}},
        {"ic_sunrise", {kSmallIcon, [](pf::GraphicsContext& c, double s) { sunOnHorizon(c, s, true); }}},
        {"ic_sunset", {kSmallIcon, [](pf::GraphicsContext& c, double s) { sunOnHorizon(c, s, false); }}},
    };
    return all;
}

}  // namespace

// An unknown name returns null and leaves no entry behind. A known one is drawn once, and its
// result is stored even when it is null, so a failed drawing is not repeated.
std::shared_ptr<const pf::Image> ChartImages::named(const std::string& name) {
    static std::map<std::string, std::shared_ptr<const pf::Image>> made;
    if (const auto found = made.find(name); found != made.end()) return found->second;
    const auto recipe = recipes().find(name);
    if (recipe == recipes().end()) return nullptr;
    auto image = drawn(recipe->second.first, recipe->second.second);
    made.emplace(name, image);
    return image;
}

}  // namespace app
