#pragma once

#include <optional>
#include <string>
#include <vector>

#include "SkyglassWidgetExtension/data/models/Daily.h"
#include "SkyglassWidgetExtension/data/models/Now.h"
#include "platform/widgetui/View.h"

namespace widget {

// The daily widget: place name, current temperature and one column per coming day.
struct WidgetMediumDailyView {
    static constexpr double kRangeGap = 2;

    std::string name;
    std::optional<Now> now;
    std::vector<Daily> nextDays;

    pf::ViewPtr body() const;
};

}  // namespace widget
