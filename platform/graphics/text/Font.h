#pragma once

#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace pf {

// A font of the system's family (DejaVu Sans from the private font set) at a size in points and a
// weight. The set holds a regular and a bold face: the weights up to medium draw with the regular
// one, semibold and heavier with the bold one. Metrics are in points; the descender is negative.
class Font {
public:
    enum class Weight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };

    static Font systemFontOfSize(double pointSize, Weight weight = Weight::Regular);
    static Font boldSystemFontOfSize(double pointSize) { return systemFontOfSize(pointSize, Weight::Bold); }

    double pointSize() const { return pointSize_; }
    Weight weight() const { return weight_; }
    bool isBold() const { return weight_ >= Weight::Semibold; }
    const std::string& familyName() const;
    Font fontWithSize(double pointSize) const { return systemFontOfSize(pointSize, weight_); }

    double ascender() const;
    double descender() const;
    // Ascender to descender: the height of one line of this font.
    double lineHeight() const;
    double capHeight() const;
    double xHeight() const;

    bool operator==(const Font&) const = default;

    // A new Pango description of this font; the caller frees it.
    PangoFontDescription* makeDescription() const;

private:
    Font(double pointSize, Weight weight) : pointSize_(pointSize), weight_(weight) {}

    struct Metrics {
        double ascender = 0;
        double descender = 0;
        double capHeight = 0;
        double xHeight = 0;
    };
    Metrics metrics() const;

    double pointSize_;
    Weight weight_;
};

}  // namespace pf
