#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace widgetart {

// The widget extension's asset catalogue, drawn with Cairo: the weather symbol layers (sun and
// moon backgrounds, one condition image per model weather code, the cloud families and the image
// "empty") and the named background colours.
class WidgetArt {
public:
    // Points per side of every layer; the pictures are drawn at twice that in pixels.
    static constexpr double kSide = 60;
    static constexpr double kScale = 2;
    // Model weather codes: the forecast's codes -8 … 49, plus 8.
    static constexpr int kFirstModelCode = 0;
    static constexpr int kLastModelCode = 57;

    WidgetArt() = delete;

    static std::vector<std::string> imageNames();
    // None for a name the catalogue does not hold.
    static std::optional<pf::Image> paint(const std::string& name);
    static const std::map<std::string, pf::Color>& colors();
};

}  // namespace widgetart
