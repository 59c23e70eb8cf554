#pragma once

namespace pf {

// A rectangle in a drawing context's current coordinates: its origin is the corner of least x and y.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const Rect&) const = default;
};

}  // namespace pf
