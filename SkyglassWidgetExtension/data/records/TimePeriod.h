#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace widget {

// The span a forecast record covers, as an ISO 8601 duration.
enum class TimePeriod { zeroSeconds, oneHour, threeHours, sixHours, twelveHours, twentyFourHours };

inline constexpr std::array<TimePeriod, 6> kAllTimePeriods = {
    TimePeriod::zeroSeconds, TimePeriod::oneHour,     TimePeriod::threeHours,
    TimePeriod::sixHours,    TimePeriod::twelveHours, TimePeriod::twentyFourHours};

// "PT0S", "PT1H", "PT3H", "PT6H", "PT12H", "PT24H".
std::string_view rawValue(TimePeriod period);
// The case of exactly that text (case-sensitive, whole text), else none.
std::optional<TimePeriod> timePeriodFromRawValue(std::string_view text);

}  // namespace widget
