/*
 * Reads the zone from the end of an ISO 8601 date-time by position, without checking the 19
 * characters before it.
 */
#include "SkyglassWidgetExtension/data/dates/TimeZoneISO8601.h"

#include <cctype>

namespace widget {

namespace {

constexpr std::size_t kDateTimeLength = 19;  // "yyyy-MM-ddTHH:mm:ss"
constexpr int kMaximumOffsetMinutes = 18 * 60;

// The cast matters: isdigit is undefined for negative char values.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::optional<pf::TimeZone> timeZoneFromISO8601(std::string_view text) {
    // A text of 19 characters or fewer counts as having no tail, and the check keeps substr from
    // throwing on a short one.
    const std::string_view tail = text.size() <= kDateTimeLength ? std::string_view() : text.substr(kDateTimeLength);
    if (tail.empty() || tail == "Z") return pf::TimeZone::utc();
    if (tail.size() != 6 || (tail[0] != '+' && tail[0] != '-') || tail[3] != ':') return std::nullopt;
    if (!isDigit(tail[1]) || !isDigit(tail[2]) || !isDigit(tail[4]) || !isDigit(tail[5])) return std::nullopt;
    const int hours = (tail[1] - '0') * 10 + (tail[2] - '0');
    const int minutes = (tail[4] - '0') * 10 + (tail[5] - '0');
    // Beyond the range of real offsets the platform names no zone; it would not cut it short.
    if (minutes > 59 || hours * 60 + minutes > kMaximumOffsetMinutes) return std::nullopt;
    const int sign = tail[0] == '-' ? -1 : 1;
    // The sign covers hours and minutes together: "-05:30" gives -(18000 + 1800) = -19800 seconds.
    return pf::TimeZone::forSecondsFromGMT(sign * (hours * 3600 + minutes * 60));
}

}  // namespace widget
