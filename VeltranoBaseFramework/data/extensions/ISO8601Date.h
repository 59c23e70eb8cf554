#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"

namespace vbase {

// Shared for the life of the process: "yyyy-MM-dd'T'HH:mm:ssZZZ" (zone as +0200), en_US_POSIX.
pf::DateFormatter& iso8601Formatter();
// Reads the colon form of the zone ("2014-05-01T12:00:00+02:00"), which the shared formatter
// does not; none when the text does not match.
std::optional<pf::Date> dateFromISO8601(std::string_view text);

}  // namespace vbase
