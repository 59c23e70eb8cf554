/*
 * Builds a six-hour record from one JSON value: its own keys first, then the base part through the
 * same reader; a failure in either gives null.
 */
#include "SkyglassWidgetExtension/data/records/SixHours.h"

#include "SkyglassWidgetExtension/data/records/RecordReader.h"

namespace widget {

std::shared_ptr<const SixHours> SixHours::decode(const pf::Value& element, pf::Error* error) {
    RecordReader reader(element, "PT6H record");
    auto record = std::make_shared<SixHours>(Key{});
    WIDGET_SIX_HOURS_KEYS(WIDGET_RECORD_KEY_READ)
    if (!reader.ok() || !record->readBase(reader)) {
        if (error) *error = reader.error();
        return nullptr;
    }
    return record;
}

}  // namespace widget
