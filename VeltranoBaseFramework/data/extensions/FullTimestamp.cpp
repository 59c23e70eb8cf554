#include "VeltranoBaseFramework/data/extensions/FullTimestamp.h"

#include <algorithm>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/extensions/ISO8601Date.h"
#include "VeltranoBaseFramework/data/extensions/TextIntValue.h"
#include "VeltranoBaseFramework/data/extensions/TextSplit.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/TimeZone.h"

namespace vbase {

namespace {

using Reading = FullTimestamp::Reading;

constexpr std::size_t kShortestText = 3;
constexpr std::size_t kOffsetHourDigits = 2;

Reading refused() { return Reading{std::nullopt, true}; }
Reading noDate() { return Reading{}; }

Reading readWithFormatter(std::string_view text) {
    std::string withoutColon(text);
    withoutColon.erase(withoutColon.size() - 3, 1);
    return Reading{iso8601Formatter().dateFromString(withoutColon), false};
}

Reading readByFields(std::string_view text) {
    const auto halves = split(text, 'T');
    if (halves.size() < 2) return noDate();
    const std::string_view datePart = halves[0];
    const std::string_view timePart = halves[1];

    int sign = 1;
    auto clockAndOffset = split(timePart, '+');
    if (clockAndOffset.size() == 1) {
        clockAndOffset = split(timePart, '-');
        sign = -1;
    }
    if (clockAndOffset.size() < 2) return refused();
    const std::string_view offset = clockAndOffset[1];
    if (offset.size() < kOffsetHourDigits) return refused();
    const int offsetHours = textIntValue(offset.substr(0, kOffsetHourDigits));
    const int offsetMinutes = textIntValue(offset.substr(kOffsetHourDigits));
    const long long offsetSeconds = (static_cast<long long>(offsetHours) * 3600 + offsetMinutes * 60LL) * sign;

    const auto clock = split(clockAndOffset[0], ':');
    if (clock.size() < 2) return refused();

    pf::Calendar::Components fields;
    fields.hour = textIntValue(clock[0]);
    fields.minute = textIntValue(clock[1]);
    const auto date = split(datePart, '-');
    fields.year = textIntValue(date[0]);
    if (date.size() > 1) fields.month = textIntValue(date[1]);
    if (date.size() > 2) fields.day = textIntValue(date[2]);

    // Offsets beyond a day are no real zone; the zone holds them at its limit.
    const auto zoneSeconds = static_cast<int>(std::clamp(offsetSeconds, -86400LL, 86400LL));
    pf::Calendar calendar(pf::TimeZone::forSecondsFromGMT(zoneSeconds));
    return Reading{calendar.date(fields), false};
}

}  // namespace

Reading FullTimestamp::safeParseFullTimestamp(std::optional<std::string_view> text) {
    if (!text) return noDate();
    if (text->size() < kShortestText) return refused();
    if ((*text)[text->size() - 3] == ':') return readWithFormatter(*text);
    return readByFields(*text);
}

}  // namespace vbase
