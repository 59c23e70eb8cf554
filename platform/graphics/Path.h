#pragma once

#include <vector>

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"

typedef struct _cairo cairo_t;

namespace pf {

// A path kept as a value: shadow paths of layers, masks and shapes handed between views. Angles
// are in radians from the positive x axis; with y pointing down a clockwise arc turns clockwise on
// screen.
class Path {
public:
    enum class Kind { Move, Line, Curve, Close };
    struct Element {
        Kind kind;
        Point points[3];  // a move or line uses the first, a curve its two controls and its end
    };

    static Path rect(const Rect& rect);
    static Path ellipseInRect(const Rect& rect);
    // A rectangle whose corners are quarter circles of `radius` (at most half the shorter side).
    static Path roundedRect(const Rect& rect, double radius);

    void moveTo(const Point& point);
    void addLineTo(const Point& point);
    void addCurveTo(const Point& control1, const Point& control2, const Point& end);
    void addQuadCurveTo(const Point& control, const Point& end);
    // Joins the current point to the arc's start with a line, as the platform does.
    void addArc(const Point& center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& rect);
    void addEllipseInRect(const Rect& rect);
    void addPath(const Path& other);
    void closeSubpath();

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    // The box of every point, control points included; empty for an empty path.
    Rect boundingBox() const;
    Path transformed(const AffineTransform& transform) const;
    // Whether the path, filled, covers the point (non-zero winding unless `evenOdd`).
    bool contains(const Point& point, bool evenOdd = false) const;

    // Replays the path into a Cairo context's current path (in its user space).
    void addTo(cairo_t* cairo) const;

private:
    std::vector<Element> elements_;
    Point current_{};
    Point subpathStart_{};
    bool hasCurrent_ = false;
};

}  // namespace pf
