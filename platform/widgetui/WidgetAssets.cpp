/*
 * Draws a small set of weather pictures and a warning symbol as vector shapes chosen by name, and
 * looks up named colours. The shapes are defined in a unit square with y pointing down, and `draw`
 * maps that square onto the target rectangle before it picks one by the name's prefix and length.
 * A name that matches nothing leaves the context as it was.
 */
#include "platform/widgetui/WidgetAssets.h"

#include <cairo.h>

#include <cmath>

namespace pf {

namespace {

constexpr double kImageSide = 60;
constexpr double kSymbolSide = 14;

void setColor(cairo_t* cr, double r, double g, double b, double a = 1) { cairo_set_source_rgba(cr, r, g, b, a); }

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// In a unit square; the caller scales it to the rectangle.
void drawSun(cairo_t* cr, char variant) {
    // The largest radius plus the rays reaches 0.41 from the center, so the sun stays inside the
    // unit square.
    const double radius = variant == 'C' ? 0.26 : (variant == 'B' ? 0.2 : 0.23);
    setColor(cr, 1.0, 0.82, 0.25);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5, 0.5, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_width(cr, 0.05);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 8; ++i) {
        // Eight rays, 45 degrees apart. With a radius of 0.23 they run from 0.30 to 0.38, leaving
        // a gap around the disc.
        const double a = i * M_PI / 4;
        cairo_move_to(cr, 0.5 + std::cos(a) * (radius + 0.07), 0.5 + std::sin(a) * (radius + 0.07));
        cairo_line_to(cr, 0.5 + std::cos(a) * (radius + 0.15), 0.5 + std::sin(a) * (radius + 0.15));
    }
    cairo_stroke(cr);
}

void drawMoon(cairo_t* cr) {
    setColor(cr, 0.93, 0.93, 0.85);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.5, 0.5, 0.24, 0, 2 * M_PI);
    cairo_fill(cr);
    // The second disc erases instead of painting, which leaves a crescent of the first. The
    // operator is set back afterwards so that later shapes paint normally.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.62, 0.42, 0.2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void drawCloud(cairo_t* cr, int level, char variant) {
    // Higher levels are darker: level 1 gives 0.86 and level 3 gives 0.70. Variant `b` is a light
    // grey whatever the level.
    const double grey = variant == 'b' ? 0.96 : 0.86 - 0.08 * (level - 1);
    setColor(cr, grey, grey, grey + 0.02);
    const double bottom = 0.78;
    // Each puff is its own sub-path, so no joining line runs from one to the next.
    const double puffs[][3] = {{0.35, 0.6, 0.17}, {0.55, 0.5, 0.2}, {0.72, 0.62, 0.15}};
    for (const auto& puff : puffs) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, puff[0], puff[1], puff[2], 0, 2 * M_PI);
    }
    // Fills the hollows between the round puffs to give a flat base. It overlaps them, but all the
    // outlines run in the same direction, so the default winding rule fills the overlaps too.
    cairo_rectangle(cr, 0.35, 0.6, 0.37, bottom - 0.6);
    cairo_fill(cr);
}

// Rain, snow and thunder marks by the model code's forecast key.
void drawCondition(cairo_t* cr, long code) {
    // The ranges below apply to the shifted value: code 69 becomes 61 and draws rain. Values below
    // 50 and from 80 to 94 draw no mark.
    const long key = code - 8;
    if (key >= 50 && key < 70) {
        setColor(cr, 0.55, 0.78, 1.0);
        cairo_set_line_width(cr, 0.05);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (double x : {0.38, 0.52, 0.66}) {
            cairo_move_to(cr, x, 0.8);
            cairo_line_to(cr, x - 0.04, 0.92);
        }
        cairo_stroke(cr);
    } else if (key >= 70 && key < 80) {
        setColor(cr, 1, 1, 1);
        for (double x : {0.38, 0.52, 0.66}) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, 0.88, 0.035, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    } else if (key >= 95) {
        setColor(cr, 1.0, 0.85, 0.2);
        cairo_move_to(cr, 0.55, 0.72);
        cairo_line_to(cr, 0.45, 0.86);
        cairo_line_to(cr, 0.53, 0.86);
        cairo_line_to(cr, 0.47, 0.98);
        cairo_line_to(cr, 0.62, 0.82);
        cairo_line_to(cr, 0.54, 0.82);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

void drawWarning(cairo_t* cr, const Color& tint) {
    setColor(cr, tint.red(), tint.green(), tint.blue(), tint.alpha());
    cairo_move_to(cr, 0.5, 0.05);
    cairo_line_to(cr, 0.97, 0.92);
    cairo_line_to(cr, 0.03, 0.92);
    cairo_close_path(cr);
    cairo_fill(cr);
}

}  // namespace

// The name makes no difference: pictures share one size and symbols another.
Size WidgetAssets::intrinsicSize(const std::string&, bool isSymbol) {
    return isSymbol ? Size{kSymbolSide, kSymbolSide} : Size{kImageSide, kImageSide};
}

void WidgetAssets::draw(cairo_t* cr, const std::string& name, const Rect& rect, const Color& tint) {
    // Scaling by 0 would put the Cairo context into an error state that stops all later drawing,
    // so empty rectangles leave before that.
    if (name == "empty" || rect.width <= 0 || rect.height <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, rect.x, rect.y);
    // The two sides scale separately, so a rectangle that isn't square stretches the shapes and
    // their line widths.
    cairo_scale(cr, rect.width, rect.height);
    // The length checks make the fixed character positions below valid: the fifth character of a
    // sun, the seventh and ninth of a cloud.
    if (startsWith(name, "sun-") && name.size() == 5) {
        drawSun(cr, name[4]);
    } else if (startsWith(name, "moon_6_")) {
        drawMoon(cr);
    } else if (startsWith(name, "cloud_") && name.size() == 9) {
        drawCloud(cr, name[6] - '0', name[8]);
    } else if (startsWith(name, "ic_weathercode_")) {
        // The prefix is 15 characters long. Without digits after it the code is 0, which draws
        // nothing.
        drawCondition(cr, std::strtol(name.c_str() + 15, nullptr, 10));
    } else if (name == "exclamationmark.triangle.fill") {
        // The one shape that uses the tint; the others have fixed colours.
        drawWarning(cr, tint);
    }
    cairo_restore(cr);
}

// Unknown names give no value, so the caller picks the fallback.
std::optional<Color> WidgetAssets::color(const std::string& name) {
    if (name == "Blue3") return Color(0.16, 0.45, 0.78);
    if (name == "Blue4") return Color(0.07, 0.22, 0.47);
    return std::nullopt;
}

}  // namespace pf
