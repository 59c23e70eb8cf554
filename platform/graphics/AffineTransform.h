#pragma once

#include <optional>

#include "platform/graphics/Point.h"
#include "platform/graphics/Rect.h"
#include "platform/graphics/Size.h"

namespace pf {

// A 2-D affine transform as the platform writes it: a point (x, y) maps to
// (a·x + c·y + tx, b·x + d·y + ty). With y pointing down, a positive rotation turns clockwise on
// screen.
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians);

    bool operator==(const AffineTransform&) const = default;
    bool isIdentity() const { return *this == AffineTransform{}; }
    bool isFinite() const;

    // This transform followed by `then`.
    AffineTransform concatenating(const AffineTransform& then) const;
    // The platform's "translate/scale/rotate a transform": the step comes first, this after it.
    AffineTransform translatedBy(double tx, double ty) const { return translation(tx, ty).concatenating(*this); }
    AffineTransform scaledBy(double sx, double sy) const { return scale(sx, sy).concatenating(*this); }
    AffineTransform rotatedBy(double radians) const { return rotation(radians).concatenating(*this); }
    // None when the transform cannot be undone (it squashes the plane to a line).
    std::optional<AffineTransform> inverted() const;

    Point apply(const Point& point) const { return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty}; }
    // Without the translation.
    Size apply(const Size& size) const { return {a * size.width + c * size.height, b * size.width + d * size.height}; }
    // The bounding box of the transformed corners.
    Rect apply(const Rect& rect) const;
    // How much a unit length along x grows: the scale a drawing made under this transform needs.
    double xScale() const;
};

}  // namespace pf
