#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "SkyglassWidgetExtension/data/records/Forecast.h"
#include "SkyglassWidgetExtension/data/records/RecordKeys.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

// The keys of a "PT0S" record, in the order they are read.
#define WIDGET_ZERO_SECONDS_KEYS(KEY)               \
    KEY(double, airPressureAtSeaLevelInHectoPascal) \
    KEY(double, airTemperatureInCelsius)            \
    KEY(double, airTemperatureInFahrenheit)         \
    KEY(std::int64_t, clearSkyUVIndex)              \
    KEY(double, cloudCoverLowerThan2000MeterInOcta) \
    KEY(double, dewPointTemperatureInCelsius)       \
    KEY(double, dewPointTemperatureInFahrenheit)    \
    WIDGET_CLOUD_COVER_KEYS(KEY)                    \
    KEY(double, feelsLikeTemperatureInCelsius)      \
    KEY(double, feelsLikeTemperatureInFahrenheit)   \
    KEY(std::int64_t, precipitationType)            \
    KEY(std::int64_t, relativeHumidityInPercent)    \
    KEY(std::int64_t, weatherCode)                  \
    KEY(double, windDirectionInDegree)              \
    KEY(double, windSpeedInBeaufort)                \
    KEY(double, windSpeedInKilometerPerHour)        \
    KEY(double, windSpeedInKnots)                   \
    KEY(double, windSpeedInMeterPerSecond)          \
    KEY(double, windSpeedInMilesPerHour)

namespace widget {

// A forecast record of period "PT0S": optional values, each named by its answer key.
class ZeroSeconds final : public Forecast {
    struct Key {
        explicit Key() = default;
    };

public:
    // Made by `decode` only; the key keeps construction to it.
    explicit ZeroSeconds(Key) {}

    static constexpr TimePeriod kPeriod = TimePeriod::zeroSeconds;
    static constexpr std::size_t kKeyCount = WIDGET_ZERO_SECONDS_KEYS(WIDGET_RECORD_KEY_COUNT) 0;

    // One element of the answer's "forecasts" array; none, with `error` set, when a key fails.
    static std::shared_ptr<const ZeroSeconds> decode(const pf::Value& element, pf::Error* error);

    WIDGET_ZERO_SECONDS_KEYS(WIDGET_RECORD_KEY_ACCESSOR)

private:
    WIDGET_ZERO_SECONDS_KEYS(WIDGET_RECORD_KEY_MEMBER)
};

}  // namespace widget
