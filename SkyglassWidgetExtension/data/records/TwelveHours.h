/*
 * Holds the values of a twelve-hour forecast as independent optionals behind read-only accessors.
 * `decode` makes the object, fills it and hands it out as a shared pointer to const, so holders
 * can share one record without changing it. Nothing is converted between units here: each unit of
 * a quantity has its own field and may be none while its neighbours are set. A new value needs a
 * field, an accessor and a higher `kKeyCount`.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "SkyglassWidgetExtension/data/records/Forecast.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace widget {

// A forecast record of period "PT12H": 32 optional values, each named by its answer key.
class TwelveHours final : public Forecast {
    // The constructor has to be public because `std::make_shared` calls it from outside the class.
    // This private type restricts it all the same, since only members can name it to build the
    // argument.
    struct Key {
        // `explicit` closes a gap: without it, outside code could pass `{}` as the argument and
        // never need to name the private type.
        explicit Key() = default;
    };

public:
    // Made by `decode` only; the key keeps construction to it.
    explicit TwelveHours(Key) {}

    // Ties the class to its enumerator at compile time, so code generic over record types can read
    // the period without an object.
    static constexpr TimePeriod kPeriod = TimePeriod::twelveHours;
    // Written by hand, so it has to be kept equal to the number of optional fields below.
    static constexpr std::size_t kKeyCount = 32;

    // One element of the answer's "forecasts" array; none, with `error` set, when a key fails.
    static std::shared_ptr<const TwelveHours> decode(const pf::Value& element, pf::Error* error);

    // Accessors return copies of the optionals. None means that the record has no such value,
    // which differs from a present 0, so callers should test before reading.
    std::optional<double> averageAirPressureAtSeaLevelInHectoPascal() const { return averageAirPressureAtSeaLevelInHectoPascal_; }
    // Whole-number values follow the rule of `RecordReader::wholeNumber`: 55 and 55.0 both give
    // 55, while 55.5 is refused.
    std::optional<std::int64_t> averageRelativeHumidityInPercent() const { return averageRelativeHumidityInPercent_; }
    // The average wind speed comes in five units, each from its own key. A caller that finds one
    // unit empty can still try another.
    std::optional<double> averageWindSpeedInKilometerPerHour() const { return averageWindSpeedInKilometerPerHour_; }
    std::optional<double> averageWindSpeedInKnots() const { return averageWindSpeedInKnots_; }
    std::optional<double> averageWindSpeedInMeterPerSecond() const { return averageWindSpeedInMeterPerSecond_; }
    std::optional<double> averageWindSpeedInMilesPerHour() const { return averageWindSpeedInMilesPerHour_; }
    // A double although Beaufort is a stepped scale, so an average such as 3.5 is kept and not
    // rounded.
    std::optional<double> averageWindSpeedInBeaufort() const { return averageWindSpeedInBeaufort_; }
    std::optional<std::int64_t> dominantWindDirectionInDegree() const { return dominantWindDirectionInDegree_; }
    // Percent is whole while the octa value next to it is a double. An octa is one eighth of the
    // sky, so 4 octas correspond to 50 percent.
    std::optional<std::int64_t> effectiveCloudCoverInPercent() const { return effectiveCloudCoverInPercent_; }
    std::optional<double> effectiveCloudCoverInOcta() const { return effectiveCloudCoverInOcta_; }
    std::optional<double> maxAirTemperatureInCelsius() const { return maxAirTemperatureInCelsius_; }
    std::optional<double> maxAirTemperatureInFahrenheit() const { return maxAirTemperatureInFahrenheit_; }
    std::optional<double> minAirTemperatureInCelsius() const { return minAirTemperatureInCelsius_; }
    std::optional<double> minAirTemperatureInFahrenheit() const { return minAirTemperatureInFahrenheit_; }
    std::optional<double> maxFeelsLikeTemperatureInCelsius() const { return maxFeelsLikeTemperatureInCelsius_; }
    std::optional<double> maxFeelsLikeTemperatureInFahrenheit() const { return maxFeelsLikeTemperatureInFahrenheit_; }
    std::optional<double> minFeelsLikeTemperatureInCelsius() const { return minFeelsLikeTemperatureInCelsius_; }
    std::optional<double> minFeelsLikeTemperatureInFahrenheit() const { return minFeelsLikeTemperatureInFahrenheit_; }
    std::optional<std::int64_t> maxUVIndexWithClouds() const { return maxUVIndexWithClouds_; }
    // Gusts and maximum wind speeds come in four units; unlike the average speed, they have no
    // Beaufort value.
    std::optional<double> maxWindGustInKilometerPerHour() const { return maxWindGustInKilometerPerHour_; }
    std::optional<double> maxWindGustInKnots() const { return maxWindGustInKnots_; }
    std::optional<double> maxWindGustInMeterPerSecond() const { return maxWindGustInMeterPerSecond_; }
    std::optional<double> maxWindGustInMilesPerHour() const { return maxWindGustInMilesPerHour_; }
    std::optional<double> maxWindSpeedInKilometerPerHour() const { return maxWindSpeedInKilometerPerHour_; }
    std::optional<double> maxWindSpeedInKnots() const { return maxWindSpeedInKnots_; }
    std::optional<double> maxWindSpeedInMeterPerSecond() const { return maxWindSpeedInMeterPerSecond_; }
    std::optional<double> maxWindSpeedInMilesPerHour() const { return maxWindSpeedInMilesPerHour_; }
    // Kept apart from `weatherCode`: the two are separate optionals, and neither fills in for the
    // other.
    std::optional<std::int64_t> mostSignificantWeatherCode() const { return mostSignificantWeatherCode_; }
    std::optional<double> precipitationAmountInInch() const { return precipitationAmountInInch_; }
    std::optional<double> precipitationAmountInMillimeter() const { return precipitationAmountInMillimeter_; }
    std::optional<std::int64_t> precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent() const { return precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent_; }
    std::optional<std::int64_t> weatherCode() const { return weatherCode_; }

private:
    // Fields start as none. They are private and have no setters, so after `decode` returns
    // nothing outside the class can alter them.
    std::optional<double> averageAirPressureAtSeaLevelInHectoPascal_;
    std::optional<std::int64_t> averageRelativeHumidityInPercent_;
    std::optional<double> averageWindSpeedInKilometerPerHour_;
    std::optional<double> averageWindSpeedInKnots_;
    std::optional<double> averageWindSpeedInMeterPerSecond_;
    std::optional<double> averageWindSpeedInMilesPerHour_;
    std::optional<double> averageWindSpeedInBeaufort_;
    std::optional<std::int64_t> dominantWindDirectionInDegree_;
    std::optional<std::int64_t> effectiveCloudCoverInPercent_;
    std::optional<double> effectiveCloudCoverInOcta_;
    std::optional<double> maxAirTemperatureInCelsius_;
    std::optional<double> maxAirTemperatureInFahrenheit_;
    std::optional<double> minAirTemperatureInCelsius_;
    std::optional<double> minAirTemperatureInFahrenheit_;
    std::optional<double> maxFeelsLikeTemperatureInCelsius_;
    std::optional<double> maxFeelsLikeTemperatureInFahrenheit_;
    std::optional<double> minFeelsLikeTemperatureInCelsius_;
    std::optional<double> minFeelsLikeTemperatureInFahrenheit_;
    std::optional<std::int64_t> maxUVIndexWithClouds_;
    std::optional<double> maxWindGustInKilometerPerHour_;
    std::optional<double> maxWindGustInKnots_;
    std::optional<double> maxWindGustInMeterPerSecond_;
    std::optional<double> maxWindGustInMilesPerHour_;
    std::optional<double> maxWindSpeedInKilometerPerHour_;
    std::optional<double> maxWindSpeedInKnots_;
    std::optional<double> maxWindSpeedInMeterPerSecond_;
    std::optional<double> maxWindSpeedInMilesPerHour_;
    std::optional<std::int64_t> mostSignificantWeatherCode_;
    std::optional<double> precipitationAmountInInch_;
    std::optional<double> precipitationAmountInMillimeter_;
    std::optional<std::int64_t> precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent_;
    std::optional<std::int64_t> weatherCode_;
};

}  // namespace widget
