#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/plot/PlotStyle.h"

namespace pf::plot {

// One axis of an XY graph: its line, ticks and grid lines, and its labels — none, or at a fixed
// interval from an origin, beside labels placed by hand (major and minor). It crosses the other
// axis at `orthogonalPosition` (a value of that axis).
struct XYAxis {
    enum class LabelingPolicy { None, FixedInterval };
    struct Label {
        std::string text;
        double location = 0;
        double offset = 0;
    };

    LabelingPolicy labelingPolicy = LabelingPolicy::None;
    double majorIntervalLength = 1;
    double labelingOrigin = 0;
    std::optional<LineStyle> axisLineStyle;
    std::optional<LineStyle> majorTickLineStyle;
    std::optional<LineStyle> majorGridLineStyle;
    double orthogonalPosition = 0;
    TextStyle labelTextStyle;
    std::vector<Label> axisLabels;
    std::vector<Label> minorTickAxisLabels;
};

}  // namespace pf::plot
