#pragma once

#include <vector>

#include "SkyglassWidgetExtension/data/models/Daily.h"
#include "SkyglassWidgetExtension/data/models/Hourly.h"
#include "SkyglassWidgetExtension/data/models/Now.h"

namespace widget {

// What one widget shows: current conditions, the coming hours and days.
struct WidgetData {
    Now now;
    std::vector<Hourly> nextHours;
    std::vector<Daily> daily;

    bool operator==(const WidgetData&) const = default;
};

}  // namespace widget
