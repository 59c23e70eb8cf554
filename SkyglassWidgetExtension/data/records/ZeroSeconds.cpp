#include "SkyglassWidgetExtension/data/records/ZeroSeconds.h"

#include "SkyglassWidgetExtension/data/records/RecordReader.h"

namespace widget {

std::shared_ptr<const ZeroSeconds> ZeroSeconds::decode(const pf::Value& element, pf::Error* error) {
    RecordReader reader(element, "PT0S record");
    auto record = std::make_shared<ZeroSeconds>(Key{});
    record->airPressureAtSeaLevelInHectoPascal_ = reader.optionalNumber("airPressureAtSeaLevelInHectoPascal");
    record->airTemperatureInCelsius_ = reader.optionalNumber("airTemperatureInCelsius");
    record->airTemperatureInFahrenheit_ = reader.optionalNumber("airTemperatureInFahrenheit");
    record->clearSkyUVIndex_ = reader.optionalInteger("clearSkyUVIndex");
    record->cloudCoverLowerThan2000MeterInOcta_ = reader.optionalNumber("cloudCoverLowerThan2000MeterInOcta");
    record->dewPointTemperatureInCelsius_ = reader.optionalNumber("dewPointTemperatureInCelsius");
    record->dewPointTemperatureInFahrenheit_ = reader.optionalNumber("dewPointTemperatureInFahrenheit");
    record->effectiveCloudCoverInPercent_ = reader.optionalInteger("effectiveCloudCoverInPercent");
    record->effectiveCloudCoverInOcta_ = reader.optionalNumber("effectiveCloudCoverInOcta");
    record->feelsLikeTemperatureInCelsius_ = reader.optionalNumber("feelsLikeTemperatureInCelsius");
    record->feelsLikeTemperatureInFahrenheit_ = reader.optionalNumber("feelsLikeTemperatureInFahrenheit");
    record->precipitationType_ = reader.optionalInteger("precipitationType");
    record->relativeHumidityInPercent_ = reader.optionalInteger("relativeHumidityInPercent");
    record->weatherCode_ = reader.optionalInteger("weatherCode");
    record->windDirectionInDegree_ = reader.optionalNumber("windDirectionInDegree");
    record->windSpeedInBeaufort_ = reader.optionalNumber("windSpeedInBeaufort");
    record->windSpeedInKilometerPerHour_ = reader.optionalNumber("windSpeedInKilometerPerHour");
    record->windSpeedInKnots_ = reader.optionalNumber("windSpeedInKnots");
    record->windSpeedInMeterPerSecond_ = reader.optionalNumber("windSpeedInMeterPerSecond");
    record->windSpeedInMilesPerHour_ = reader.optionalNumber("windSpeedInMilesPerHour");
    if (!reader.ok() || !record->readBase(reader)) {
        if (error) *error = reader.error();
        return nullptr;
    }
    return record;
}

}  // namespace widget
