/*
 * Builds a zero-length-period record from one JSON value, reading its own keys before the base
 * part; it returns either a complete record or null with the reader's error.
 */
#include "SkyglassWidgetExtension/data/records/ZeroSeconds.h"

#include "SkyglassWidgetExtension/data/records/RecordReader.h"

namespace widget {

std::shared_ptr<const ZeroSeconds> ZeroSeconds::decode(const pf::Value& element, pf::Error* error) {
    RecordReader reader(element, "PT0S record");
    auto record = std::make_shared<ZeroSeconds>(Key{});
    WIDGET_ZERO_SECONDS_KEYS(WIDGET_RECORD_KEY_READ)
    if (!reader.ok() || !record->readBase(reader)) {
        if (error) *error = reader.error();
        return nullptr;
    }
    return record;
}

}  // namespace widget
