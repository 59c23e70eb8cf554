#include "platform/foundation/ISO8601DateFormatter.h"

#include <cstddef>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace pf {

namespace {

// ICU reads zones leniently ("+0200", "+02", " +02:00" and "z" all pass), so the shape is
// checked here first and ICU only checks the ranges of the fields.
constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
constexpr std::string_view kOffsetShape = "sdd:dd";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool fits(std::string_view text, std::string_view shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char want = shape[i];
        const char got = text[i];
        if (want == 'd' && !isDigit(got)) return false;
        if (want == 's' && got != '+' && got != '-') return false;
        if (want != 'd' && want != 's' && got != want) return false;
    }
    return true;
}

bool hasInternetShape(std::string_view text) {
    if (text.size() < kShape.size() || !fits(text.substr(0, kShape.size()), kShape)) return false;
    const std::string_view zone = text.substr(kShape.size());
    return zone == "Z" || fits(zone, kOffsetShape);
}

int twoDigits(std::string_view text, std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long daysSince1970(int year, int month, int day) {
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = y / 400;  // years here are positive
    const int yearOfEra = y - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return static_cast<long long>(era) * 146097 + dayOfEra - 719468;
}

// The instant of a text of the internet shape whose fields all lie well inside their ranges,
// worked out directly: answers come with hundreds of these, and ICU's reader costs microseconds
// each. Anything nearer an edge (years before the calendar reform or past 9999, offsets beyond
// ±18:00) is none here and left to ICU, which then decides exactly as before.
std::optional<Date> plainInstant(std::string_view text) {
    const int year = twoDigits(text, 0) * 100 + twoDigits(text, 2);
    const int month = twoDigits(text, 5), day = twoDigits(text, 8);
    const int hour = twoDigits(text, 11), minute = twoDigits(text, 14), second = twoDigits(text, 17);
    if (year < 1600 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    int offset = 0;
    const std::string_view zone = text.substr(kShape.size());
    if (zone != "Z") {
        const int offsetHours = twoDigits(zone, 1), offsetMinutes = twoDigits(zone, 4);
        if (offsetHours > 18 || offsetMinutes > 59) return std::nullopt;
        offset = (zone[0] == '-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    }
    const long long seconds = daysSince1970(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
    return Date(static_cast<double>(seconds));
}

}  // namespace

ISO8601DateFormatter::ISO8601DateFormatter() : formatter_(std::make_unique<DateFormatter>()) {
    formatter_->setLocale(Locale("en_US_POSIX"));
    formatter_->setTimeZone(TimeZone::utc());
    formatter_->setDateFormat("yyyy-MM-dd'T'HH:mm:ssXXXXX");
}

ISO8601DateFormatter::~ISO8601DateFormatter() = default;

std::optional<Date> ISO8601DateFormatter::dateFromString(std::string_view text) const {
    if (!hasInternetShape(text)) return std::nullopt;
    if (std::optional<Date> plain = plainInstant(text)) return plain;
    return formatter_->dateFromString(text);
}

}  // namespace pf
