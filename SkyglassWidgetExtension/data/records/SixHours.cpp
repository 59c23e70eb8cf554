#include "SkyglassWidgetExtension/data/records/SixHours.h"

#include "SkyglassWidgetExtension/data/records/RecordReader.h"

namespace widget {

std::shared_ptr<const SixHours> SixHours::decode(const pf::Value& element, pf::Error* error) {
    RecordReader reader(element, "PT6H record");
    auto record = std::make_shared<SixHours>(Key{});
    record->averageRelativeHumidityInPercent_ = reader.optionalInteger("averageRelativeHumidityInPercent");
    record->averageWindSpeedInKilometerPerHour_ = reader.optionalNumber("averageWindSpeedInKilometerPerHour");
    record->averageWindSpeedInKnots_ = reader.optionalNumber("averageWindSpeedInKnots");
    record->averageWindSpeedInMeterPerSecond_ = reader.optionalNumber("averageWindSpeedInMeterPerSecond");
    record->averageWindSpeedInMilesPerHour_ = reader.optionalNumber("averageWindSpeedInMilesPerHour");
    record->averageWindSpeedInBeaufort_ = reader.optionalNumber("averageWindSpeedInBeaufort");
    record->dominantWindDirectionInDegree_ = reader.optionalInteger("dominantWindDirectionInDegree");
    record->effectiveCloudCoverInPercent_ = reader.optionalInteger("effectiveCloudCoverInPercent");
    record->effectiveCloudCoverInOcta_ = reader.optionalNumber("effectiveCloudCoverInOcta");
    record->maxAirTemperatureInCelsius_ = reader.optionalNumber("maxAirTemperatureInCelsius");
    record->maxAirTemperatureInFahrenheit_ = reader.optionalNumber("maxAirTemperatureInFahrenheit");
    record->minAirTemperatureInCelsius_ = reader.optionalNumber("minAirTemperatureInCelsius");
    record->minAirTemperatureInFahrenheit_ = reader.optionalNumber("minAirTemperatureInFahrenheit");
    record->maxFeelsLikeTemperatureInCelsius_ = reader.optionalNumber("maxFeelsLikeTemperatureInCelsius");
    record->maxFeelsLikeTemperatureInFahrenheit_ = reader.optionalNumber("maxFeelsLikeTemperatureInFahrenheit");
    record->minFeelsLikeTemperatureInCelsius_ = reader.optionalNumber("minFeelsLikeTemperatureInCelsius");
    record->minFeelsLikeTemperatureInFahrenheit_ = reader.optionalNumber("minFeelsLikeTemperatureInFahrenheit");
    record->maxUVIndexWithClouds_ = reader.optionalInteger("maxUVIndexWithClouds");
    record->maxWindGustInKilometerPerHour_ = reader.optionalNumber("maxWindGustInKilometerPerHour");
    record->maxWindGustInKnots_ = reader.optionalNumber("maxWindGustInKnots");
    record->maxWindGustInMeterPerSecond_ = reader.optionalNumber("maxWindGustInMeterPerSecond");
    record->maxWindGustInMilesPerHour_ = reader.optionalNumber("maxWindGustInMilesPerHour");
    record->maxWindSpeedInKilometerPerHour_ = reader.optionalNumber("maxWindSpeedInKilometerPerHour");
    record->maxWindSpeedInKnots_ = reader.optionalNumber("maxWindSpeedInKnots");
    record->maxWindSpeedInMeterPerSecond_ = reader.optionalNumber("maxWindSpeedInMeterPerSecond");
    record->maxWindSpeedInMilesPerHour_ = reader.optionalNumber("maxWindSpeedInMilesPerHour");
    record->precipitationAmountInInch_ = reader.optionalNumber("precipitationAmountInInch");
    record->precipitationAmountInMillimeter_ = reader.optionalNumber("precipitationAmountInMillimeter");
    record->precipitationDurationInMinutes_ = reader.optionalInteger("precipitationDurationInMinutes");
    record->precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent_ = reader.optionalInteger("precipitationProbabilityMoreOrEqualThan0_1MillimeterInPercent");
    record->weatherCode_ = reader.optionalInteger("weatherCode");
    if (!reader.ok() || !record->readBase(reader)) {
        if (error) *error = reader.error();
        return nullptr;
    }
    return record;
}

}  // namespace widget
