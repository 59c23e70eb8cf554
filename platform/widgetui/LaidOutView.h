#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Rect.h"
#include "platform/widgetui/View.h"

namespace pf {

// One view after layout: its frame in the root's coordinates, the text as it fits and the font
// size it ended at, and its laid-out children and background.
struct LaidOutView {
    ViewPtr view;
    Rect frame;
    std::string text;
    std::optional<double> fontSize;
    bool truncated = false;
    std::vector<LaidOutView> children;
    std::vector<LaidOutView> background;
};

}  // namespace pf
