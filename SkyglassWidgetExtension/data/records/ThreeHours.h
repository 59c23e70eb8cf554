#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "SkyglassWidgetExtension/data/records/Forecast.h"
#include "SkyglassWidgetExtension/data/records/RecordKeys.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

// The keys of a "PT3H" record, in the order they are read.
#define WIDGET_THREE_HOURS_KEYS(KEY)                       \
    KEY(double, averageAirPressureAtSeaLevelInHectoPascal) \
    KEY(std::int64_t, averageRelativeHumidityInPercent)    \
    WIDGET_AVERAGE_WIND_KEYS(KEY)                          \
    WIDGET_AIR_TEMPERATURE_RANGE_KEYS(KEY)                 \
    WIDGET_FEELS_LIKE_RANGE_KEYS(KEY)                      \
    KEY(std::int64_t, maxUVIndexWithClouds)                \
    WIDGET_WIND_MAXIMA_KEYS(KEY)                           \
    KEY(std::int64_t, weatherCode)

namespace widget {

// A forecast record of period "PT3H": optional values, each named by its answer key.
class ThreeHours final : public Forecast {
    struct Key {
        explicit Key() = default;
    };

public:
    // Made by `decode` only; the key keeps construction to it.
    explicit ThreeHours(Key) {}

    static constexpr TimePeriod kPeriod = TimePeriod::threeHours;
    static constexpr std::size_t kKeyCount = WIDGET_THREE_HOURS_KEYS(WIDGET_RECORD_KEY_COUNT) 0;

    // One element of the answer's "forecasts" array; none, with `error` set, when a key fails.
    static std::shared_ptr<const ThreeHours> decode(const pf::Value& element, pf::Error* error);

    WIDGET_THREE_HOURS_KEYS(WIDGET_RECORD_KEY_ACCESSOR)

private:
    WIDGET_THREE_HOURS_KEYS(WIDGET_RECORD_KEY_MEMBER)
};

}  // namespace widget
