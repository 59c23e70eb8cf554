/*
 * Draws the widget's symbol layers with Cairo and lists their names. painter() maps a name to a
 * drawing function, and paint() runs it on a new surface, scaled so that the art can work in a
 * unit square. imageNames() and painter() build the same names separately, so a new layer must be
 * added to both. An unknown name or a Cairo error gives no image, while a known name may still
 * give a blank one.
 */
#include "tools/widget-art/WidgetArt.h"

#include <cairo.h>

#include <cmath>
#include <functional>

#include "platform/graphics/CairoSurface.h"

namespace widgetart {

namespace {

// Model codes start at 0, the forecast codes condition() tests at -8: model code 36 is key 28.
constexpr int kCodeOffset = 8;

void setColor(cairo_t* cr, double r, double g, double b, double a = 1) { cairo_set_source_rgba(cr, r, g, b, a); }

// Everything below draws in a unit square, y down.
void sun(cairo_t* cr, char variant) {
    // "C" stands alone in a clear sky, "A" and "B" peek out beside clouds.
    const double radius = variant == 'C' ? 0.2 : 0.17;
    const double cx = variant == 'C' ? 0.5 : 0.6, cy = variant == 'C' ? 0.5 : 0.4;
    setColor(cr, 1.0, 0.8, 0.22);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.045);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // One ray every 45 degrees, from 0.06 to 0.13 beyond the disc, so a gap stays between them and
    // its edge.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        cairo_move_to(cr, cx + std::cos(a) * (radius + 0.06), cy + std::sin(a) * (radius + 0.06));
        cairo_line_to(cr, cx + std::cos(a) * (radius + 0.13), cy + std::sin(a) * (radius + 0.13));
    }
    cairo_stroke(cr);
}

void moon(cairo_t* cr, char variant) {
    // "c" stands alone in a clear sky; "a" and "b" sit high on the right, where the cloud leaves room.
    const double radius = variant == 'c' ? 0.22 : 0.19;
    const double cx = variant == 'c' ? 0.5 : 0.72, cy = variant == 'c' ? 0.5 : 0.26;
    // The lit side faces away from the cloud: the cut is to the lower left beside one.
    const double cut = variant == 'c' ? 1 : -1;
    // The crescent is a disc with a second one erased from it. DEST_OUT removes whatever is
    // already drawn beneath, so this happens in a group of its own; popping the group also brings
    // back the former operator.
    cairo_push_group(cr);
    setColor(cr, 0.98, 0.92, 0.66);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_new_sub_path(cr);
    // For "c" the cut is centred at (0.61, 0.423) with radius 0.187, up and to the right of the
    // disc's centre.
    cairo_arc(cr, cx + cut * radius * 0.5, cy - cut * radius * 0.35, radius * 0.85, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// A cloud of three puffs on a flat base; `shade` 0 is white, 1 a rain-heavy grey.
void cloudShape(cairo_t* cr, double x, double y, double width, double shade) {
    const double grey = 0.97 - 0.4 * shade;
    setColor(cr, grey, grey, std::min(1.0, grey + 0.03));
    const double h = width * 0.55;
    // Each row holds x as a share of the width, y as a share of h, and the radius as a share of
    // the width.
    const double puffs[][3] = {{0.28, 0.62, 0.22}, {0.52, 0.42, 0.3}, {0.76, 0.62, 0.2}};
    for (const auto& puff : puffs) {
        // Without a new sub-path Cairo would join the circles with straight lines.
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + puff[0] * width, y + puff[1] * h, puff[2] * width, 0, 2 * M_PI);
    }
    cairo_fill(cr);
    // The base runs between the centres of the outer puffs and ends 0.651 of the width below y.
    // For the front cloud of cloud() that is 0.2 + 0.534 = 0.734, just above the 0.74 where
    // drops() begins.
    cairo_rectangle(cr, x + 0.28 * width, y + 0.5 * h, 0.48 * width, 0.32 * h + 0.2 * width);
    cairo_fill(cr);
}

// Cloud layers: the level grows with the cover; "b" is the fair-weather white, "a" greyer.
void cloud(cairo_t* cr, int level, char variant) {
    const double shade = (variant == 'b' ? 0.0 : 0.25) + 0.1 * (level - 1);
    // Painted first, so the smaller, darker cloud lies behind. Level 4 "a" has shade 0.55 in front
    // and 0.67 behind.
    if (level >= 3) cloudShape(cr, 0.02, 0.12, 0.62, shade + 0.12);
    cloudShape(cr, 0.1, 0.2, 0.82, shade);
}

void drops(cairo_t* cr, int count, double r, double g, double b) {
    setColor(cr, r, g, b);
    cairo_set_line_width(cr, 0.055);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The row starts at 0.32 and is 0.42 wide whatever the count; two drops start at x 0.425 and
    // 0.635. max() keeps a count of 0 from dividing by zero.
    const double spread = 0.42 / std::max(count, 1);
    for (int i = 0; i < count; ++i) {
        const double x = 0.32 + spread * (i + 0.5);
        const double top = 0.74 + (i % 2) * 0.05;
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x - 0.04, top + 0.12);
    }
    cairo_stroke(cr);
}

void flakes(cairo_t* cr, int count) {
    setColor(cr, 1, 1, 1);
    // These are the same columns as in drops(), so where both are drawn the later flakes lie over
    // the streaks.
    const double spread = 0.42 / std::max(count, 1);
    for (int i = 0; i < count; ++i) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.32 + spread * (i + 0.5), 0.8 + (i % 2) * 0.07, 0.04, 0, 2 * M_PI);
    }
    cairo_fill(cr);
}

void bolt(cairo_t* cr) {
    setColor(cr, 1.0, 0.84, 0.18);
    cairo_move_to(cr, 0.56, 0.62);
    cairo_line_to(cr, 0.42, 0.82);
    cairo_line_to(cr, 0.52, 0.82);
    cairo_line_to(cr, 0.45, 0.98);
    cairo_line_to(cr, 0.64, 0.76);
    cairo_line_to(cr, 0.54, 0.76);
    cairo_line_to(cr, 0.6, 0.62);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void haze(cairo_t* cr) {
    setColor(cr, 0.9, 0.92, 0.95, 0.9);
    cairo_set_line_width(cr, 0.05);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        const double y = 0.62 + 0.1 * i;
        // The middle line is shifted right by 0.06: it runs from 0.28 to 0.78, the other two from
        // 0.22 to 0.72.
        cairo_move_to(cr, 0.22 + 0.06 * (i % 2), y);
        cairo_line_to(cr, 0.78 - 0.06 * ((i + 1) % 2), y);
    }
    cairo_stroke(cr);
}

// The condition layer of a model code: the precipitation, thunder or haze of its forecast code.
// Codes the icon draws no cloud for carry a cloud of their own here.
void condition(cairo_t* cr, int modelCode) {
    // Keys that no branch takes, such as 0 to 9, draw nothing and leave the layer transparent.
    const int key = modelCode - kCodeOffset;
    if (key == -4) return haze(cr);
    if (key == 10) {
        cloudShape(cr, 0.14, 0.22, 0.72, 0.3);
        return drops(cr, 2, 0.62, 0.82, 1.0);
    }
    if (key >= 11 && key <= 19) {
        if (key <= 12) cloudShape(cr, 0.14, 0.22, 0.72, 0.35);
        return drops(cr, key >= 15 ? 4 : 3, 0.5, 0.75, 1.0);
    }
    if (key >= 20 && key <= 24) return drops(cr, 3, 0.5, 0.75, 1.0);
    if (key >= 25 && key <= 29) {
        if (key == 28) cloudShape(cr, 0.14, 0.22, 0.72, 0.35);
        drops(cr, 2, 0.5, 0.75, 1.0);
        return flakes(cr, 2);
    }
    if (key >= 30 && key <= 39) return flakes(cr, key >= 33 ? 4 : 3);
    if (key >= 40 && key <= 49) {
        cloudShape(cr, 0.12, 0.16, 0.76, 0.5);
        return bolt(cr);
    }
}

using Painter = std::function<void(cairo_t*)>;

std::optional<Painter> painter(const std::string& name) {
    // A painter that does nothing is still a painter, so "empty" gives a blank image and not none.
    if (name == "empty") return Painter([](cairo_t*) {});
    for (const char v : {'A', 'B', 'C'}) {
        // The letter is captured by value, because the painter outlives the loop.
        if (name == std::string("sun-") + v) return Painter([v](cairo_t* cr) { sun(cr, v); });
    }
    for (const char v : {'a', 'b', 'c'}) {
        if (name == std::string("moon_6_") + v) return Painter([v](cairo_t* cr) { moon(cr, v); });
    }
    for (int level = 1; level <= 4; ++level) {
        for (const char v : {'a', 'b'}) {
            if (name == "cloud_" + std::to_string(level) + "_" + v) {
                return Painter([level, v](cairo_t* cr) { cloud(cr, level, v); });
            }
        }
    }
    for (int code = WidgetArt::kFirstModelCode; code <= WidgetArt::kLastModelCode; ++code) {
        if (name == "ic_weathercode_" + std::to_string(code)) return Painter([code](cairo_t* cr) { condition(cr, code); });
    }
    return std::nullopt;
}

}  // namespace

// Gives 73 names: 7 written out, 8 clouds and 58 model codes.
std::vector<std::string> WidgetArt::imageNames() {
    std::vector<std::string> names{"empty", "sun-A", "sun-B", "sun-C", "moon_6_a", "moon_6_b", "moon_6_c"};
    for (int level = 1; level <= 4; ++level) {
        for (const char* v : {"a", "b"}) names.push_back("cloud_" + std::to_string(level) + "_" + v);
    }
    for (int code = kFirstModelCode; code <= kLastModelCode; ++code) names.push_back("ic_weathercode_" + std::to_string(code));
    return names;
}

std::optional<pf::Image> WidgetArt::paint(const std::string& name) {
    const std::optional<Painter> draw = painter(name);
    if (!draw) return std::nullopt;
    const int pixels = static_cast<int>(kSide * kScale);
    auto surface = pf::CairoSurface::create(pixels, pixels, false);
    if (!surface) return std::nullopt;
    cairo_t* cr = cairo_create(surface.get());
    // One unit now covers the 120 pixels of a side (60 points at scale 2), which fits the unit
    // square of the drawing functions.
    cairo_scale(cr, pixels, pixels);
    (*draw)(cr);
    // A Cairo context keeps its error once it has failed, so one check after the drawing covers
    // cairo_create() as well. It must be read before the context is destroyed.
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (!drawn) return std::nullopt;
    // Pending drawing has to reach the surface before its pixels are read.
    cairo_surface_flush(surface.get());
    std::optional<pf::Image> image = pf::CairoSurface::toImage(surface.get());
    if (image) image->setScale(kScale);
    return image;
}

const std::map<std::string, pf::Color>& WidgetArt::colors() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::map<std::string, pf::Color> colors{{"Blue3", pf::Color(0.16, 0.45, 0.78)},
                                                         {"Blue4", pf::Color(0.07, 0.22, 0.47)}};
    return colors;
}

}  // namespace widgetart
