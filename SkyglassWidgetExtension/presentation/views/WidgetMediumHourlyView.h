#pragma once

#include <optional>
#include <string>
#include <vector>

#include "SkyglassWidgetExtension/data/models/Hourly.h"
#include "SkyglassWidgetExtension/data/models/Now.h"
#include "platform/widgetui/View.h"

namespace widget {

// The hourly widget: place name, current temperature and one column per coming hour.
struct WidgetMediumHourlyView {
    std::string name;
    std::optional<Now> now;
    std::vector<Hourly> nextHours;

    pf::ViewPtr body() const;
};

}  // namespace widget
