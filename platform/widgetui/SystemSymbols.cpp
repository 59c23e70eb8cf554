/*
 * Draws the one built-in symbol with cairo: its shape is a path in a unit square, which draw moves
 * and stretches to the rectangle asked for and fills with the tint.
 */
#include "platform/widgetui/SystemSymbols.h"

#include <cairo.h>

namespace pf {

namespace {

constexpr const char* kWarningTriangle = "exclamationmark.triangle.fill";

// A filled triangle with the exclamation mark cut out, in a unit square.
void warningTriangle(cairo_t* cr) {
    // The bar and the dot lie inside the triangle, so the even-odd rule counts them as enclosed
    // twice and leaves them open.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_move_to(cr, 0.5, 0.05);
    cairo_line_to(cr, 0.97, 0.92);
    cairo_line_to(cr, 0.03, 0.92);
    cairo_close_path(cr);
    cairo_rectangle(cr, 0.45, 0.32, 0.1, 0.34);
    cairo_rectangle(cr, 0.45, 0.72, 0.1, 0.1);
    cairo_fill(cr);
}

}  // namespace

bool SystemSymbols::has(const std::string& name) { return name == kWarningTriangle; }

Size SystemSymbols::intrinsicSize(const std::string& name) { return has(name) ? Size{kSide, kSide} : Size{}; }

void SystemSymbols::draw(cairo_t* cr, const std::string& name, const Rect& rect, const Color& tint) {
    // A zero side would give cairo a scale that cannot be inverted, which puts the context in an
    // error state.
    if (!has(name) || rect.width <= 0 || rect.height <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, rect.x, rect.y);
    cairo_scale(cr, rect.width, rect.height);
    cairo_set_source_rgba(cr, tint.red(), tint.green(), tint.blue(), tint.alpha());
    warningTriangle(cr);
    cairo_restore(cr);
}

}  // namespace pf
