#pragma once

#include <string>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"

namespace vbase {
class LocationResult;
}

namespace host {

// Times as a user of the location reads them: in the location's own zone, written in the
// device's locale.
class LocalTime {
public:
    LocalTime() = delete;

    // The location's zone; the device's when the location names none or an unknown one.
    static pf::TimeZone zoneOf(const vbase::LocationResult& location);
    // Sets `formatter` to the device's locale, `zone` and `pattern` (such as "EEE d MMM").
    static void configure(pf::DateFormatter& formatter, const char* pattern, const pf::TimeZone& zone);
};

}  // namespace host
