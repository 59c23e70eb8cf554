#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "SkyglassWidgetExtension/data/records/Forecast.h"
#include "SkyglassWidgetExtension/data/records/RecordKeys.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

// The keys of a "PT1H" record, in the order they are read.
#define WIDGET_ONE_HOUR_KEYS(KEY)              \
    KEY(double, maxWindGustInKilometerPerHour) \
    KEY(double, maxWindGustInKnots)            \
    KEY(double, maxWindGustInMeterPerSecond)   \
    KEY(double, maxWindGustInMilesPerHour)     \
    KEY(double, maxWindGustInBeaufort)         \
    WIDGET_PRECIPITATION_AMOUNT_KEYS(KEY)      \
    KEY(double, sunshineDurationInMinutes)

namespace widget {

// A forecast record of period "PT1H": optional values, each named by its answer key.
class OneHour final : public Forecast {
    struct Key {
        explicit Key() = default;
    };

public:
    // Made by `decode` only; the key keeps construction to it.
    explicit OneHour(Key) {}

    static constexpr TimePeriod kPeriod = TimePeriod::oneHour;
    static constexpr std::size_t kKeyCount = WIDGET_ONE_HOUR_KEYS(WIDGET_RECORD_KEY_COUNT) 0;

    // One element of the answer's "forecasts" array; none, with `error` set, when a key fails.
    static std::shared_ptr<const OneHour> decode(const pf::Value& element, pf::Error* error);

    WIDGET_ONE_HOUR_KEYS(WIDGET_RECORD_KEY_ACCESSOR)

private:
    WIDGET_ONE_HOUR_KEYS(WIDGET_RECORD_KEY_MEMBER)
};

}  // namespace widget
