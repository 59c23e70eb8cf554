/*
 * Builds a three-hour record from one JSON value: its own keys come first, and the base part is
 * read only if they succeeded; otherwise null is returned.
 */
#include "SkyglassWidgetExtension/data/records/ThreeHours.h"

#include "SkyglassWidgetExtension/data/records/RecordReader.h"

namespace widget {

std::shared_ptr<const ThreeHours> ThreeHours::decode(const pf::Value& element, pf::Error* error) {
    RecordReader reader(element, "PT3H record");
    auto record = std::make_shared<ThreeHours>(Key{});
    WIDGET_THREE_HOURS_KEYS(WIDGET_RECORD_KEY_READ)
    if (!reader.ok() || !record->readBase(reader)) {
        if (error) *error = reader.error();
        return nullptr;
    }
    return record;
}

}  // namespace widget
