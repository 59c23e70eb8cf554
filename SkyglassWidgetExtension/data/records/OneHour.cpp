/*
 * Decodes one "PT1H" record: its own optional keys first, then the base keys through the same
 * reader.
 */
#include "SkyglassWidgetExtension/data/records/OneHour.h"

#include "SkyglassWidgetExtension/data/records/RecordReader.h"

namespace widget {

std::shared_ptr<const OneHour> OneHour::decode(const pf::Value& element, pf::Error* error) {
    RecordReader reader(element, "PT1H record");
    auto record = std::make_shared<OneHour>(Key{});
    // Expands to one assignment per listed key and relies on the local names `reader` and
    // `record`. For the last key it sets record->sunshineDurationInMinutes_ from
    // optionalValue<double>("sunshineDurationInMinutes").
    WIDGET_ONE_HOUR_KEYS(WIDGET_RECORD_KEY_READ)
    if (!reader.ok() || !record->readBase(reader)) {
        if (error) *error = reader.error();
        return nullptr;
    }
    return record;
}

}  // namespace widget
