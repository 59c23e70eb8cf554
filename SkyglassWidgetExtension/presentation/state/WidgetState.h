#pragma once

#include <memory>
#include <optional>

#include "SkyglassWidgetExtension/presentation/state/VeltranoState.h"
#include "SkyglassWidgetExtension/presentation/state/WidgetData.h"
#include "platform/location/Location.h"

namespace widget {

// The root of one widget's state: the forecast feature, what the widget shows and the place
// last selected.
struct WidgetState {
    static constexpr double kFallbackLatitude = 52.4311;
    static constexpr double kFallbackLongitude = 13.5403;

    VeltranoState weather;
    std::optional<WidgetData> widgetData;
    std::shared_ptr<const pf::Location> selectedLocation;

    // The device's last known place, else the fallback position.
    static WidgetState initialValue();

    // Platform locations are objects: the same one, not an equal one.
    bool operator==(const WidgetState& other) const {
        return weather == other.weather && widgetData == other.widgetData &&
               selectedLocation == other.selectedLocation;
    }
};

}  // namespace widget
