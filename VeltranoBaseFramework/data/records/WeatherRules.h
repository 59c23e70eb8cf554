#pragma once

#include <cstdint>

#include "platform/foundation/Date.h"

namespace vbase {

// The number that stands for "no value" in every numeric weather key. It is an integer, so a
// missing value written back to a dictionary or JSON form stays -9999, not -9999.0.
inline constexpr int kMissingValue = -9999;

// Symbol codes from here on have no day and night variants.
inline constexpr std::int64_t kSymbolWithoutVariants = 9'000'000;

// The weather-symbol code made to agree with the daylight: the millions digit 1 is the sun, 2 the
// moon. Codes of 9,000,000 and above and negative codes (the missing value among them) stay as
// they are; read as unsigned, as the feed's codes are, a negative code lies far above the limit.
std::int64_t symbolForDaylight(std::int64_t symbol, bool isDaylight);

// The instant in the middle of the step of `interval` seconds that ends at `date`; it decides
// whether an hour or interval counts as day or night.
pf::Date stepMiddle(pf::Date date, double interval);

}  // namespace vbase
