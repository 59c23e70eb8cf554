/*
 * Maps periods to their duration texts and back, with the switch as the only table.
 */
#include "SkyglassWidgetExtension/data/records/TimePeriod.h"

namespace widget {

std::string_view rawValue(TimePeriod period) {
    switch (period) {
    case TimePeriod::zeroSeconds: return "PT0S";
    case TimePeriod::oneHour: return "PT1H";
    case TimePeriod::threeHours: return "PT3H";
    case TimePeriod::sixHours: return "PT6H";
    case TimePeriod::twelveHours: return "PT12H";
    case TimePeriod::twentyFourHours: return "PT24H";
    }
    // Reached only by a value that is no enumerator, such as a cast integer; the view is empty.
    return {};
}

std::optional<TimePeriod> timePeriodFromRawValue(std::string_view text) {
    for (TimePeriod period : kAllTimePeriods)
        if (rawValue(period) == text) return period;
    return std::nullopt;
}

}  // namespace widget
