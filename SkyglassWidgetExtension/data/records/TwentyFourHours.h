#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "SkyglassWidgetExtension/data/records/Forecast.h"
#include "SkyglassWidgetExtension/data/records/RecordKeys.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

// The keys of a "PT24H" record, in the order they are read.
#define WIDGET_TWENTY_FOUR_HOURS_KEYS(KEY)                                           \
    KEY(std::int64_t, averageRelativeHumidityInPercent)                              \
    WIDGET_AVERAGE_WIND_KEYS(KEY)                                                    \
    WIDGET_AIR_TEMPERATURE_RANGE_KEYS(KEY)                                           \
    WIDGET_WIND_MAXIMA_KEYS(KEY)                                                     \
    WIDGET_PRECIPITATION_AMOUNT_KEYS(KEY)                                            \
    KEY(std::int64_t, precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent) \
    KEY(double, sunshineDurationInMinutes)                                           \
    WIDGET_FEELS_LIKE_RANGE_KEYS(KEY)                                                \
    KEY(std::int64_t, maxUVIndexWithClouds)                                          \
    KEY(std::int64_t, mostSignificantWeatherCode)                                    \
    KEY(std::int64_t, mostSignificantPrecipitationType)

namespace widget {

// A forecast record of period "PT24H": optional values, each named by its answer key.
class TwentyFourHours final : public Forecast {
    struct Key {
        explicit Key() = default;
    };

public:
    // Made by `decode` only; the key keeps construction to it.
    explicit TwentyFourHours(Key) {}

    static constexpr TimePeriod kPeriod = TimePeriod::twentyFourHours;
    static constexpr std::size_t kKeyCount = WIDGET_TWENTY_FOUR_HOURS_KEYS(WIDGET_RECORD_KEY_COUNT) 0;

    // One element of the answer's "forecasts" array; none, with `error` set, when a key fails.
    static std::shared_ptr<const TwentyFourHours> decode(const pf::Value& element, pf::Error* error);

    WIDGET_TWENTY_FOUR_HOURS_KEYS(WIDGET_RECORD_KEY_ACCESSOR)

private:
    WIDGET_TWENTY_FOUR_HOURS_KEYS(WIDGET_RECORD_KEY_MEMBER)
};

}  // namespace widget
