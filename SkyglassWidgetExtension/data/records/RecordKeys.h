#pragma once

#include <cstdint>
#include <optional>

// A period record names its keys once, in a list macro that applies KEY(type, name) to each key:
// `name` is the key as the answer spells it and the record's accessor of its value, `type` is
// double for a number and std::int64_t for a whole number. The expansions below make the record's
// accessors, members, key count and decoding from that list, so a new key is one line of it.

#define WIDGET_RECORD_KEY_ACCESSOR(type, name) \
    std::optional<type> name() const { return name##_; }
#define WIDGET_RECORD_KEY_MEMBER(type, name) std::optional<type> name##_;
#define WIDGET_RECORD_KEY_COUNT(type, name) 1 +
// Inside a record's `decode`: reads the key from its RecordReader `reader` into `record`.
#define WIDGET_RECORD_KEY_READ(type, name) record->name##_ = reader.optionalValue<type>(#name);

// Runs of keys that several periods share, each in the order every one of them reads it.
#define WIDGET_CLOUD_COVER_KEYS(KEY)                \
    KEY(std::int64_t, effectiveCloudCoverInPercent) \
    KEY(double, effectiveCloudCoverInOcta)
#define WIDGET_AVERAGE_WIND_KEYS(KEY)                \
    KEY(double, averageWindSpeedInKilometerPerHour)  \
    KEY(double, averageWindSpeedInKnots)             \
    KEY(double, averageWindSpeedInMeterPerSecond)    \
    KEY(double, averageWindSpeedInMilesPerHour)      \
    KEY(double, averageWindSpeedInBeaufort)          \
    KEY(std::int64_t, dominantWindDirectionInDegree)
#define WIDGET_AIR_TEMPERATURE_RANGE_KEYS(KEY) \
    KEY(double, maxAirTemperatureInCelsius)    \
    KEY(double, maxAirTemperatureInFahrenheit) \
    KEY(double, minAirTemperatureInCelsius)    \
    KEY(double, minAirTemperatureInFahrenheit)
#define WIDGET_FEELS_LIKE_RANGE_KEYS(KEY)            \
    KEY(double, maxFeelsLikeTemperatureInCelsius)    \
    KEY(double, maxFeelsLikeTemperatureInFahrenheit) \
    KEY(double, minFeelsLikeTemperatureInCelsius)    \
    KEY(double, minFeelsLikeTemperatureInFahrenheit)
#define WIDGET_WIND_MAXIMA_KEYS(KEY)            \
    KEY(double, maxWindGustInKilometerPerHour)  \
    KEY(double, maxWindGustInKnots)             \
    KEY(double, maxWindGustInMeterPerSecond)    \
    KEY(double, maxWindGustInMilesPerHour)      \
    KEY(double, maxWindSpeedInKilometerPerHour) \
    KEY(double, maxWindSpeedInKnots)            \
    KEY(double, maxWindSpeedInMeterPerSecond)   \
    KEY(double, maxWindSpeedInMilesPerHour)
#define WIDGET_PRECIPITATION_AMOUNT_KEYS(KEY)    \
    KEY(double, precipitationAmountInInch)       \
    KEY(double, precipitationAmountInMillimeter)
