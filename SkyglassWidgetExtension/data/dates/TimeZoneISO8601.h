#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/TimeZone.h"

namespace widget {

// The fixed-offset zone an ISO 8601 date-time names after its first 19 characters: none left or
// "Z" give UTC, "±hh:mm" that offset; any other tail, or an offset beyond ±18:00, gives none.
std::optional<pf::TimeZone> timeZoneFromISO8601(std::string_view text);

}  // namespace widget
