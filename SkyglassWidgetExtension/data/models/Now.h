#pragma once

#include "SkyglassWidgetExtension/data/models/ModelValues.h"
#include "platform/foundation/Date.h"

namespace widget {

// The weather at one place at one moment, as the current-conditions area shows it.
struct Now {
    TemperatureValue airTemperature;
    DoubleValue cloudCover;
    DoubleValue effectiveCloudCover;
    TemperatureValue feelsLikeTemperature;
    pf::Date from;
    bool isNight = false;
    VolumeValue precipitationAmount;
    DoubleValue precipitationProbability;
    DurationValue sunshineDuration;
    IntegerValue weatherCode;
    AngleValue windDirection;
    SpeedValue windSpeed;

    // The fixed sample, built on first use from that moment's clock and kept.
    static Now placeholder();

    bool operator==(const Now&) const = default;
};

}  // namespace widget
