#pragma once

namespace pf {

// A colour in the RGB colour space: components and alpha from 0 to 1, as drawing takes them.
class Color {
public:
    Color(double red, double green, double blue, double alpha = 1.0);

    double red() const { return red_; }
    double green() const { return green_; }
    double blue() const { return blue_; }
    double alpha() const { return alpha_; }

    bool operator==(const Color&) const = default;

private:
    double red_;
    double green_;
    double blue_;
    double alpha_;
};

}  // namespace pf
