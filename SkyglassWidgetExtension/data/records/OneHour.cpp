#include "SkyglassWidgetExtension/data/records/OneHour.h"

#include "SkyglassWidgetExtension/data/records/RecordReader.h"

namespace widget {

std::shared_ptr<const OneHour> OneHour::decode(const pf::Value& element, pf::Error* error) {
    RecordReader reader(element, "PT1H record");
    auto record = std::make_shared<OneHour>(Key{});
    record->maxWindGustInKilometerPerHour_ = reader.optionalNumber("maxWindGustInKilometerPerHour");
    record->maxWindGustInKnots_ = reader.optionalNumber("maxWindGustInKnots");
    record->maxWindGustInMeterPerSecond_ = reader.optionalNumber("maxWindGustInMeterPerSecond");
    record->maxWindGustInMilesPerHour_ = reader.optionalNumber("maxWindGustInMilesPerHour");
    record->maxWindGustInBeaufort_ = reader.optionalNumber("maxWindGustInBeaufort");
    record->precipitationAmountInInch_ = reader.optionalNumber("precipitationAmountInInch");
    record->precipitationAmountInMillimeter_ = reader.optionalNumber("precipitationAmountInMillimeter");
    record->sunshineDurationInMinutes_ = reader.optionalNumber("sunshineDurationInMinutes");
    if (!reader.ok() || !record->readBase(reader)) {
        if (error) *error = reader.error();
        return nullptr;
    }
    return record;
}

}  // namespace widget
