#pragma once

#include <optional>
#include <string>
#include <vector>

#include "SkyglassWidgetExtension/data/models/Daily.h"
#include "SkyglassWidgetExtension/data/models/Hourly.h"
#include "SkyglassWidgetExtension/data/models/Now.h"
#include "SkyglassWidgetExtension/presentation/intent/SearchLocationIntent.h"

namespace widget {

// One timeline entry: what the widget shows from `date` on.
struct Entry {
    pf::Date date;
    SearchLocationIntent configuration;
    std::optional<std::string> selectedCity;
    std::optional<Now> now;
    std::vector<Hourly> nextHours;
    std::vector<Daily> daily;

    // The configured placemark's name, else the city, even empty, else "Berlin".
    std::string placeName() const;
};

}  // namespace widget
