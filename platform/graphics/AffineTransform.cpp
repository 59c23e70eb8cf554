/*
 * Does the matrix arithmetic behind placing, turning and undoing drawings. Transforms compose in
 * reading order: concatenating applies this one first and its argument after it, and inverted
 * gives the step back where there is one. Points go straight through the matrix, while a rectangle
 * becomes the upright box around its mapped corners, so a turned rectangle can grow and mapping it
 * back need not give the original.
 */
#include "platform/graphics/AffineTransform.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pf {

namespace {

// Moves without turning, scaling or shearing.
bool isTranslation(const AffineTransform& t) { return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1; }

}  // namespace

AffineTransform AffineTransform::rotation(double radians) {
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    return {cosine, sine, -sine, cosine, 0, 0};
}

bool AffineTransform::isFinite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(tx) &&
           std::isfinite(ty);
}

AffineTransform AffineTransform::concatenating(const AffineTransform& then) const {
    // Most layers sit untransformed at their place: their transforms only add offsets.
    if (isTranslation(*this) && isTranslation(then)) return translation(tx + then.tx, ty + then.ty);
    // Order matters because this offset runs through then's matrix: a move by 5 followed by a
    // doubling gives tx 10, a doubling followed by the move gives 5.
    return {a * then.a + b * then.c,           a * then.b + b * then.d,           c * then.a + d * then.c,
            c * then.b + d * then.d,           tx * then.a + ty * then.c + then.tx, tx * then.b + ty * then.d + then.ty};
}

std::optional<AffineTransform> AffineTransform::inverted() const {
    const double determinant = a * d - b * c;
    if (determinant == 0 || !std::isfinite(determinant)) return std::nullopt;
    // The new offset undoes the old one in the inverted axes: {2, 0, 0, 1, 10, 0} gives a = 0.5
    // and tx = -5, so x = 3 goes to 16 and back to 3.
    return AffineTransform{d / determinant,
                           -b / determinant,
                           -c / determinant,
                           a / determinant,
                           (c * ty - d * tx) / determinant,
                           (b * tx - a * ty) / determinant};
}

Rect AffineTransform::apply(const Rect& rect) const {
    const Rect r = rect.standardized();
    // Without turning, shearing or mirroring the corners keep their order: two of them say it all.
    if (b == 0 && c == 0 && a > 0 && d > 0 && r.isFinite()) {
        const Point topLeft = apply(Point{r.minX(), r.minY()});
        const Point bottomRight = apply(Point{r.maxX(), r.maxY()});
        return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    }
    // Turned corners trade places: with a = 0, b = 1, c = -1, d = 0 a 10 by 20 rect at the origin
    // becomes {-20, 0, 20, 10}.
    const std::array<Point, 4> corners{apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                                       apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const Point& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

double AffineTransform::xScale() const { return std::hypot(a, b); }

}  // namespace pf
