/*
 * Reads the start's hour in the record's own zone, not the device's; a missing hour becomes -1,
 * which matches neither isNewDay nor isEighteenHour.
 */
#include "SkyglassWidgetExtension/data/dates/DateRepresentable.h"

#include "platform/foundation/Calendar.h"

namespace widget {

int DateRepresentable::hourInOwnZone() const {
    pf::Calendar calendar(representedTimeZone());
    return calendar.components(startDate()).hour.value_or(-1);
}

}  // namespace widget
