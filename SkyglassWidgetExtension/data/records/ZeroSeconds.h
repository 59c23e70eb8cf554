#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "SkyglassWidgetExtension/data/records/Forecast.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace widget {

// A forecast record of period "PT0S": 20 optional values, each named by its answer key.
class ZeroSeconds final : public Forecast {
    struct Key {
        explicit Key() = default;
    };

public:
    // Made by `decode` only; the key keeps construction to it.
    explicit ZeroSeconds(Key) {}

    static constexpr TimePeriod kPeriod = TimePeriod::zeroSeconds;
    static constexpr std::size_t kKeyCount = 20;

    // One element of the answer's "forecasts" array; none, with `error` set, when a key fails.
    static std::shared_ptr<const ZeroSeconds> decode(const pf::Value& element, pf::Error* error);

    std::optional<double> airPressureAtSeaLevelInHectoPascal() const { return airPressureAtSeaLevelInHectoPascal_; }
    std::optional<double> airTemperatureInCelsius() const { return airTemperatureInCelsius_; }
    std::optional<double> airTemperatureInFahrenheit() const { return airTemperatureInFahrenheit_; }
    std::optional<std::int64_t> clearSkyUVIndex() const { return clearSkyUVIndex_; }
    std::optional<double> cloudCoverLowerThan2000MeterInOcta() const { return cloudCoverLowerThan2000MeterInOcta_; }
    std::optional<double> dewPointTemperatureInCelsius() const { return dewPointTemperatureInCelsius_; }
    std::optional<double> dewPointTemperatureInFahrenheit() const { return dewPointTemperatureInFahrenheit_; }
    std::optional<std::int64_t> effectiveCloudCoverInPercent() const { return effectiveCloudCoverInPercent_; }
    std::optional<double> effectiveCloudCoverInOcta() const { return effectiveCloudCoverInOcta_; }
    std::optional<double> feelsLikeTemperatureInCelsius() const { return feelsLikeTemperatureInCelsius_; }
    std::optional<double> feelsLikeTemperatureInFahrenheit() const { return feelsLikeTemperatureInFahrenheit_; }
    std::optional<std::int64_t> precipitationType() const { return precipitationType_; }
    std::optional<std::int64_t> relativeHumidityInPercent() const { return relativeHumidityInPercent_; }
    std::optional<std::int64_t> weatherCode() const { return weatherCode_; }
    std::optional<double> windDirectionInDegree() const { return windDirectionInDegree_; }
    std::optional<double> windSpeedInBeaufort() const { return windSpeedInBeaufort_; }
    std::optional<double> windSpeedInKilometerPerHour() const { return windSpeedInKilometerPerHour_; }
    std::optional<double> windSpeedInKnots() const { return windSpeedInKnots_; }
    std::optional<double> windSpeedInMeterPerSecond() const { return windSpeedInMeterPerSecond_; }
    std::optional<double> windSpeedInMilesPerHour() const { return windSpeedInMilesPerHour_; }

private:
    std::optional<double> airPressureAtSeaLevelInHectoPascal_;
    std::optional<double> airTemperatureInCelsius_;
    std::optional<double> airTemperatureInFahrenheit_;
    std::optional<std::int64_t> clearSkyUVIndex_;
    std::optional<double> cloudCoverLowerThan2000MeterInOcta_;
    std::optional<double> dewPointTemperatureInCelsius_;
    std::optional<double> dewPointTemperatureInFahrenheit_;
    std::optional<std::int64_t> effectiveCloudCoverInPercent_;
    std::optional<double> effectiveCloudCoverInOcta_;
    std::optional<double> feelsLikeTemperatureInCelsius_;
    std::optional<double> feelsLikeTemperatureInFahrenheit_;
    std::optional<std::int64_t> precipitationType_;
    std::optional<std::int64_t> relativeHumidityInPercent_;
    std::optional<std::int64_t> weatherCode_;
    std::optional<double> windDirectionInDegree_;
    std::optional<double> windSpeedInBeaufort_;
    std::optional<double> windSpeedInKilometerPerHour_;
    std::optional<double> windSpeedInKnots_;
    std::optional<double> windSpeedInMeterPerSecond_;
    std::optional<double> windSpeedInMilesPerHour_;
};

}  // namespace widget
