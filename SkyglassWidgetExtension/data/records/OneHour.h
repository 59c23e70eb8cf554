#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "SkyglassWidgetExtension/data/records/Forecast.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace widget {

// A forecast record of period "PT1H": 8 optional values, each named by its answer key.
class OneHour final : public Forecast {
    struct Key {
        explicit Key() = default;
    };

public:
    // Made by `decode` only; the key keeps construction to it.
    explicit OneHour(Key) {}

    static constexpr TimePeriod kPeriod = TimePeriod::oneHour;
    static constexpr std::size_t kKeyCount = 8;

    // One element of the answer's "forecasts" array; none, with `error` set, when a key fails.
    static std::shared_ptr<const OneHour> decode(const pf::Value& element, pf::Error* error);

    std::optional<double> maxWindGustInKilometerPerHour() const { return maxWindGustInKilometerPerHour_; }
    std::optional<double> maxWindGustInKnots() const { return maxWindGustInKnots_; }
    std::optional<double> maxWindGustInMeterPerSecond() const { return maxWindGustInMeterPerSecond_; }
    std::optional<double> maxWindGustInMilesPerHour() const { return maxWindGustInMilesPerHour_; }
    std::optional<double> maxWindGustInBeaufort() const { return maxWindGustInBeaufort_; }
    std::optional<double> precipitationAmountInInch() const { return precipitationAmountInInch_; }
    std::optional<double> precipitationAmountInMillimeter() const { return precipitationAmountInMillimeter_; }
    std::optional<double> sunshineDurationInMinutes() const { return sunshineDurationInMinutes_; }

private:
    std::optional<double> maxWindGustInKilometerPerHour_;
    std::optional<double> maxWindGustInKnots_;
    std::optional<double> maxWindGustInMeterPerSecond_;
    std::optional<double> maxWindGustInMilesPerHour_;
    std::optional<double> maxWindGustInBeaufort_;
    std::optional<double> precipitationAmountInInch_;
    std::optional<double> precipitationAmountInMillimeter_;
    std::optional<double> sunshineDurationInMinutes_;
};

}  // namespace widget
