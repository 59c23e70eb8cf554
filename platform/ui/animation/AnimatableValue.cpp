/*
 * Blends two values of one kind and prints a value as text. Interpolation visits the start value,
 * and overload resolution picks the mix for its type; each overload for a compound type works
 * through the one on doubles. A type added to the variant therefore needs a mix here and a branch
 * in the printing.
 */
#include "platform/ui/animation/AnimatableValue.h"

#include <sstream>

namespace pf::ui {
namespace {

// The fraction is not clamped: from 10 to 20 at 1.2 gives 22, which lets a spring overshoot.
double mix(double a, double b, double t) { return a + (b - a) * t; }

Point mix(const Point& a, const Point& b, double t) { return {mix(a.x, b.x, t), mix(a.y, b.y, t)}; }

Size mix(const Size& a, const Size& b, double t) { return {mix(a.width, b.width, t), mix(a.height, b.height, t)}; }

Rect mix(const Rect& a, const Rect& b, double t) {
    return {mix(a.x, b.x, t), mix(a.y, b.y, t), mix(a.width, b.width, t), mix(a.height, b.height, t)};
}

// The six entries blend independently, with no split into rotation and scale: scaling from 1 to 3
// gives 2 for a and d at 0.5.
AffineTransform mix(const AffineTransform& a, const AffineTransform& b, double t) {
    return {mix(a.a, b.a, t), mix(a.b, b.b, t), mix(a.c, b.c, t), mix(a.d, b.d, t), mix(a.tx, b.tx, t),
            mix(a.ty, b.ty, t)};
}

Color mix(const Color& a, const Color& b, double t) {
    // A pattern has no components to blend: it shows until the other colour takes over.
    if (a.patternImage() || b.patternImage()) return t < 1 ? a : b;
    return {mix(a.red(), b.red(), t), mix(a.green(), b.green(), t), mix(a.blue(), b.blue(), t),
            mix(a.alpha(), b.alpha(), t)};
}

std::optional<Color> mix(const std::optional<Color>& a, const std::optional<Color>& b, double t) {
    if (!a && !b) return std::nullopt;
    // None fades like the other colour made clear.
    const Color from = a ? *a : b->colorWithAlphaComponent(0);
    // The first check leaves at least one colour present, so whichever side is none can borrow
    // from the other.
    const Color to = b ? *b : a->colorWithAlphaComponent(0);
    // The end gives back none itself, not a clear colour. Before that, opaque red fading to none
    // has alpha 0.5 at 0.5.
    if (t >= 1 && !b) return std::nullopt;
    return mix(from, to, t);
}

}  // namespace

AnimatableValue interpolate(const AnimatableValue& from, const AnimatableValue& to, double fraction) {
    // A Color and an optional Color are different alternatives, so that pair jumps as well, even
    // when both hold a colour.
    if (from.index() != to.index()) return fraction < 1 ? from : to;
    return std::visit(
        [&](const auto& a) -> AnimatableValue {
            using T = std::decay_t<decltype(a)>;
            // The indexes matched above, so this get cannot throw.
            return mix(a, std::get<T>(to), fraction);
        },
        from);
}

std::string describe(const AnimatableValue& value) {
    std::ostringstream out;
    const auto color = [&](const Color& c) {
        out << "rgba(" << c.red() << ", " << c.green() << ", " << c.blue() << ", " << c.alpha() << ")";
    };
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>) {
                out << v;
            } else if constexpr (std::is_same_v<T, Point>) {
                out << "(" << v.x << ", " << v.y << ")";
            } else if constexpr (std::is_same_v<T, Size>) {
                out << "(" << v.width << " x " << v.height << ")";
            } else if constexpr (std::is_same_v<T, Rect>) {
                out << "(" << v.x << ", " << v.y << "; " << v.width << " x " << v.height << ")";
            } else if constexpr (std::is_same_v<T, AffineTransform>) {
                out << "[" << v.a << " " << v.b << " " << v.c << " " << v.d << " " << v.tx << " " << v.ty << "]";
            } else if constexpr (std::is_same_v<T, Color>) {
                color(v);
            } else {
                // The optional colour is what remains for this branch. An absent one prints as
                // "none", which keeps it apart from a clear colour, printed with alpha 0.
                if (v) {
                    color(*v);
                } else {
                    out << "none";
                }
            }
        },
        value);
    return out.str();
}

}  // namespace pf::ui
