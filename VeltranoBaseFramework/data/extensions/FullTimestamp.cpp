/*
 * Reads a timestamp with a zone offset into a date, or reports it as refused. The third character
 * from the end picks the path: a colon there leads to readWithFormatter, which tries the fast
 * fixed-position reader before the shared formatter, and anything else to readByFields, which
 * splits the text and lets a calendar in the offset's zone build the date. A result without a date
 * is therefore either a refusal or simply unreadable, and the flag tells which.
 */
#include "VeltranoBaseFramework/data/extensions/FullTimestamp.h"

#include <algorithm>
#include <optional>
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

// The one shape the feeds write, "yyyy-MM-ddTHH:mm:ss+HH:mm", is read here without the formatter,
// which costs a time zone and a number parser per text. Only fields the formatter reads the same
// way are taken: a real calendar day after the Gregorian switch, a real clock time, an offset of a
// real zone; anything else goes to the formatter.
constexpr std::size_t kPlainLength = 25;
constexpr int kFirstPlainYear = 1600;
constexpr int kLongestZoneHours = 14;

// Takes digits only, so a sign or blank within a field rejects it. The caller makes sure that the
// range lies inside the text.
std::optional<int> digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be checked as 1 to 12, since it indexes the table.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's days_from_civil).
long long daysFromCivil(int year, int month, int day) {
    // Counting the year from March puts the leap day last. 1970-01-01 becomes year 1969, era 4,
    // year of era 369 and day of year 306; 584388 + 135080 - 719468 is 0.
    const int y = month <= 2 ? year - 1 : year;
    const int era = y / 400;
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<long long>(era) * 146097 + dayOfEra - 719468;
}

bool hasPlainSeparators(std::string_view text) {
    return text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':' && text[16] == ':' &&
           (text[19] == '+' || text[19] == '-') && text[22] == ':';
}

std::optional<pf::Date> readPlain(std::string_view text) {
    // The length is tested first because the separator check reads fixed positions up to 22.
    if (text.size() != kPlainLength || !hasPlainSeparators(text)) return std::nullopt;
    const auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    const auto zoneHours = digits(text, 20, 2), zoneMinutes = digits(text, 23, 2);
    if (!year || !month || !day || !hour || !minute || !second || !zoneHours || !zoneMinutes) return std::nullopt;
    // The month range must stand before daysInMonth, which relies on the short circuit.
    if (*year < kFirstPlainYear || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month))
        return std::nullopt;
    if (*hour > 23 || *minute > 59 || *second > 59 || *zoneHours > kLongestZoneHours || *zoneMinutes > 59)
        return std::nullopt;
    // An offset east of Greenwich is ahead of UTC, hence subtracted below: 14:00:00+01:00 has the
    // offset 3600 and is 13:00:00 UTC.
    const long long offset = (text[19] == '-' ? -1LL : 1LL) * (*zoneHours * 3600LL + *zoneMinutes * 60LL);
    const long long seconds = daysFromCivil(*year, *month, *day) * 86400 + *hour * 3600LL + *minute * 60LL + *second;
    return pf::Date(static_cast<double>(seconds - offset));
}

Reading readWithFormatter(std::string_view text) {
    if (std::optional<pf::Date> plain = readPlain(text)) return Reading{plain, false};
    std::string withoutColon(text);
    // The colon sits third from the end, as the caller has checked, so "+01:00" becomes the
    // "+0100" that the shared pattern expects.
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
    // A single piece means there was no "+", so "-" is tried. In "14:00-0330" the hours 3 and
    // minutes 30 give -12600 seconds.
    if (clockAndOffset.size() == 1) {
        clockAndOffset = split(timePart, '-');
        sign = -1;
    }
    if (clockAndOffset.size() < 2) return refused();
    const std::string_view offset = clockAndOffset[1];
    if (offset.size() < kOffsetHourDigits) return refused();
    const int offsetHours = textIntValue(offset.substr(0, kOffsetHourDigits));
    // An offset of just two digits leaves an empty text here, which reads as 0 minutes.
    const int offsetMinutes = textIntValue(offset.substr(kOffsetHourDigits));
    const long long offsetSeconds = (static_cast<long long>(offsetHours) * 3600 + offsetMinutes * 60LL) * sign;

    const auto clock = split(clockAndOffset[0], ':');
    if (clock.size() < 2) return refused();

    pf::Calendar::Components fields;
    fields.hour = textIntValue(clock[0]);
    fields.minute = textIntValue(clock[1]);
    const auto date = split(datePart, '-');
    // split returns at least one piece, so the year's index is valid even for an empty date part;
    // month and day are set only when present.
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
    // Guards the index in the next line as well as the erase in readWithFormatter.
    if (text->size() < kShortestText) return refused();
    if ((*text)[text->size() - 3] == ':') return readWithFormatter(*text);
    return readByFields(*text);
}

}  // namespace vbase
