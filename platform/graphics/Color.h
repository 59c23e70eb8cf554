#pragma once

#include <memory>

namespace pf {

class Image;

// A colour in the RGB colour space: components and alpha from 0 to 1, as drawing takes them. It
// can also be a pattern: a picture repeated from the origin of what it fills (a background of
// tiles), drawn at that alpha.
class Color {
public:
    Color(double red, double green, double blue, double alpha = 1.0);

    // Grey of that brightness.
    static Color colorWithWhite(double white, double alpha = 1.0);
    // Hue, saturation and brightness from 0 to 1 (a hue of 1 is red again).
    static Color colorWithHue(double hue, double saturation, double brightness, double alpha = 1.0);
    // Fills with the picture, repeated; opaque black stands in for it where colours are read.
    static Color colorWithPatternImage(std::shared_ptr<const Image> image);
    static Color clearColor() { return {0, 0, 0, 0}; }
    static Color blackColor() { return {0, 0, 0, 1}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }

    double red() const { return red_; }
    double green() const { return green_; }
    double blue() const { return blue_; }
    double alpha() const { return alpha_; }
    const std::shared_ptr<const Image>& patternImage() const { return pattern_; }

    struct HSB {
        double hue;
        double saturation;
        double brightness;
    };
    HSB hsb() const;
    Color colorWithAlphaComponent(double alpha) const;

    // Patterns are equal when they are the same picture.
    bool operator==(const Color&) const = default;

private:
    double red_;
    double green_;
    double blue_;
    double alpha_;
    std::shared_ptr<const Image> pattern_;
};

}  // namespace pf
