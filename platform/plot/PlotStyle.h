#pragma once

#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/text/Font.h"

namespace pf::plot {

// A stretch of one axis in data units: from `location`, `length` long.
struct PlotRange {
    double location = 0;
    double length = 1;
    double end() const { return location + length; }
};

struct LineStyle {
    double width = 1;
    Color color = Color::blackColor();
};

// Text by font name and size; the "Helvetica" family maps onto the private DejaVu set ("-Bold"
// names the bold face), as every text of the view layer is measured with that set.
struct TextStyle {
    std::string fontName = "Helvetica";
    double fontSize = 12;
    Color color = Color::blackColor();

    Font font() const {
        const bool bold = fontName.size() >= 5 && fontName.compare(fontName.size() - 5, 5, "-Bold") == 0;
        return Font::systemFontOfSize(fontSize, bold ? Font::Weight::Bold : Font::Weight::Regular);
    }
};

}  // namespace pf::plot
