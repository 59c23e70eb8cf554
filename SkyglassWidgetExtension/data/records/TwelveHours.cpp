/*
 * Builds a twelve-hour record from one JSON value; the base part is read after its own keys, with
 * the same reader, so the first error is the one reported.
 */
#include "SkyglassWidgetExtension/data/records/TwelveHours.h"

#include "SkyglassWidgetExtension/data/records/RecordReader.h"

namespace widget {

std::shared_ptr<const TwelveHours> TwelveHours::decode(const pf::Value& element, pf::Error* error) {
    RecordReader reader(element, "PT12H record");
    auto record = std::make_shared<TwelveHours>(Key{});
    WIDGET_TWELVE_HOURS_KEYS(WIDGET_RECORD_KEY_READ)
    if (!reader.ok() || !record->readBase(reader)) {
        if (error) *error = reader.error();
        return nullptr;
    }
    return record;
}

}  // namespace widget
