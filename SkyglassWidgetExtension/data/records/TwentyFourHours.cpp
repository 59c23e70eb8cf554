/*
 * Builds a twenty-four-hour record from one JSON value; a failed key of its own skips the base
 * part, and the reader's error goes out if `error` is given.
 */
#include "SkyglassWidgetExtension/data/records/TwentyFourHours.h"

#include "SkyglassWidgetExtension/data/records/RecordReader.h"

namespace widget {

std::shared_ptr<const TwentyFourHours> TwentyFourHours::decode(const pf::Value& element, pf::Error* error) {
    RecordReader reader(element, "PT24H record");
    auto record = std::make_shared<TwentyFourHours>(Key{});
    WIDGET_TWENTY_FOUR_HOURS_KEYS(WIDGET_RECORD_KEY_READ)
    if (!reader.ok() || !record->readBase(reader)) {
        if (error) *error = reader.error();
        return nullptr;
    }
    return record;
}

}  // namespace widget
