/*
 * Records a path as a list of move, line, curve and close elements and replays it into Cairo for
 * drawing or hit testing. Rectangles, ellipses, arcs and quadratic curves are all reduced to those
 * four kinds, so the code that reads the list handles nothing else. The building calls share a
 * current point and the start of the open subpath, so their order matters: each segment continues
 * from where the last one ended. A segment added before there is a current point first makes a
 * move, so the list begins with a move.
 */
#include "platform/graphics/Path.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pf {
namespace {

// Control distance of a cubic Bézier that follows a quarter circle of radius 1.
constexpr double kQuarterArc = 0.5522847498307936;

}  // namespace

Path Path::rect(const Rect& rect) {
    Path path;
    // A renderer builds one of these for every layer it fills: its five elements in one allocation.
    path.elements_.reserve(5);
    path.addRect(rect);
    return path;
}

Path Path::ellipseInRect(const Rect& rect) {
    Path path;
    path.addEllipseInRect(rect);
    return path;
}

Path Path::roundedRect(const Rect& rect, double radius) {
    const Rect r = rect.standardized();
    // At most half the shorter side, so that neighbouring corners never overlap: a 100 by 40
    // rectangle with radius 30 gets corners of 20.
    const double k = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
    if (k <= 0) return Path::rect(r);
    Path path;
    const double pi = std::numbers::pi;
    path.moveTo({r.minX() + k, r.minY()});
    // Only the corners are drawn here. The line addArc makes from the current point to its start
    // gives the top, right and bottom sides, and closing the subpath gives the left one.
    path.addArc({r.maxX() - k, r.minY() + k}, k, -pi / 2, 0, true);
    path.addArc({r.maxX() - k, r.maxY() - k}, k, 0, pi / 2, true);
    path.addArc({r.minX() + k, r.maxY() - k}, k, pi / 2, pi, true);
    path.addArc({r.minX() + k, r.minY() + k}, k, pi, 3 * pi / 2, true);
    path.closeSubpath();
    return path;
}

void Path::moveTo(const Point& point) {
    elements_.push_back({Kind::Move, {point, {}, {}}});
    current_ = subpathStart_ = point;
    hasCurrent_ = true;
}

void Path::addLineTo(const Point& point) {
    if (!hasCurrent_) {
        moveTo(point);
        return;
    }
    elements_.push_back({Kind::Line, {point, {}, {}}});
    current_ = point;
}

void Path::addCurveTo(const Point& control1, const Point& control2, const Point& end) {
    // With no current point the curve starts at its first control point.
    if (!hasCurrent_) moveTo(control1);
    elements_.push_back({Kind::Curve, {control1, control2, end}});
    current_ = end;
}

void Path::addQuadCurveTo(const Point& control, const Point& end) {
    const Point start = hasCurrent_ ? current_ : control;
    // A quadratic curve is exactly a cubic whose controls lie two thirds of the way from each end
    // to the single control: from 0 to 6 with control 3, they are 2 and 4.
    const Point c1{start.x + 2.0 / 3 * (control.x - start.x), start.y + 2.0 / 3 * (control.y - start.y)};
    const Point c2{end.x + 2.0 / 3 * (control.x - end.x), end.y + 2.0 / 3 * (control.y - end.y)};
    addCurveTo(c1, c2, end);
}

void Path::addArc(const Point& center, double radius, double startAngle, double endAngle, bool clockwise) {
    // "Clockwise" is the direction of growing angles when y points down.
    const double twoPi = 2 * std::numbers::pi;
    // The sweep's sign must match the direction asked for. Clockwise from 3π/2 to 0 gives -3π/2,
    // which becomes π/2; anticlockwise from 0 to π/2 becomes -3π/2.
    double sweep = endAngle - startAngle;
    if (clockwise) {
        if (sweep < 0) sweep = std::fmod(sweep, twoPi) + twoPi;
    } else if (sweep > 0) {
        sweep = std::fmod(sweep, twoPi) - twoPi;
    }
    if (std::fabs(sweep) > twoPi) sweep = std::copysign(twoPi, sweep);
    const Point start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    if (hasCurrent_) {
        addLineTo(start);
    } else {
        moveTo(start);
    }
    // One cubic for each quarter turn or part of one, since a single cubic follows longer arcs
    // poorly. The small subtraction keeps rounding from splitting an exact quarter in two, and a
    // zero sweep still gets one piece.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    const double step = sweep / pieces;
    // Negative for an anticlockwise sweep, which turns the control points to the other side along
    // the tangent.
    const double handle = 4.0 / 3 * std::tan(step / 4) * radius;
    double angle = startAngle;
    for (int i = 0; i < pieces; ++i) {
        const double next = angle + step;
        const Point p0{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
        const Point p3{center.x + radius * std::cos(next), center.y + radius * std::sin(next)};
        const Point c1{p0.x - handle * std::sin(angle), p0.y + handle * std::cos(angle)};
        const Point c2{p3.x + handle * std::sin(next), p3.y - handle * std::cos(next)};
        addCurveTo(c1, c2, p3);
        angle = next;
    }
}

void Path::addRect(const Rect& rect) {
    const Rect r = rect.standardized();
    moveTo({r.minX(), r.minY()});
    addLineTo({r.maxX(), r.minY()});
    addLineTo({r.maxX(), r.maxY()});
    addLineTo({r.minX(), r.maxY()});
    closeSubpath();
}

void Path::addEllipseInRect(const Rect& rect) {
    const Rect r = rect.standardized();
    // An empty rectangle adds nothing here, whereas addRect still adds its five elements.
    if (r.isEmpty()) return;
    const double rx = r.width / 2, ry = r.height / 2;
    const double cx = r.midX(), cy = r.midY();
    const double kx = rx * kQuarterArc, ky = ry * kQuarterArc;
    moveTo({cx + rx, cy});
    addCurveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    addCurveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    addCurveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    addCurveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    closeSubpath();
}

void Path::addPath(const Path& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
    if (other.hasCurrent_) {
        current_ = other.current_;
        subpathStart_ = other.subpathStart_;
        hasCurrent_ = true;
    }
}

void Path::closeSubpath() {
    if (!hasCurrent_) return;
    elements_.push_back({Kind::Close, {}});
    // The current point stays set, so a line added next starts from the closed subpath's start, as
    // it does in Cairo.
    current_ = subpathStart_;
}

Rect Path::boundingBox() const {
    bool any = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    for (const Element& element : elements_) {
        // The points of a close element are unused zeros; counting them would pull the box to the
        // origin.
        const int count = element.kind == Kind::Curve ? 3 : element.kind == Kind::Close ? 0 : 1;
        for (int i = 0; i < count; ++i) {
            const Point& p = element.points[i];
            if (!any) {
                left = right = p.x;
                top = bottom = p.y;
                any = true;
            }
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    return any ? Rect{left, top, right - left, bottom - top} : Rect{};
}

Path Path::transformed(const AffineTransform& transform) const {
    Path path = *this;
    for (Element& element : path.elements_) {
        // An affine map of a Bézier's control points gives the mapped curve, so no curve needs
        // splitting.
        for (Point& p : element.points) p = transform.apply(p);
    }
    path.current_ = transform.apply(current_);
    path.subpathStart_ = transform.apply(subpathStart_);
    return path;
}

bool Path::contains(const Point& point, bool evenOdd) const {
    // Cairo needs a surface to make a context, but the fill test ignores its size, so one pixel
    // serves for any point.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cairo = cairo_create(scratch);
    addTo(cairo);
    cairo_set_fill_rule(cairo, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    const bool inside = cairo_in_fill(cairo, point.x, point.y);
    cairo_destroy(cairo);
    cairo_surface_destroy(scratch);
    return inside;
}

// Adds to whatever path the context already holds, without clearing it first.
void Path::addTo(cairo_t* cairo) const {
    for (const Element& element : elements_) {
        const Point* p = element.points;
        switch (element.kind) {
            case Kind::Move: cairo_move_to(cairo, p[0].x, p[0].y); break;
            case Kind::Line: cairo_line_to(cairo, p[0].x, p[0].y); break;
            case Kind::Curve: cairo_curve_to(cairo, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y); break;
            case Kind::Close: cairo_close_path(cairo); break;
        }
    }
}

}  // namespace pf
