/*
 * Does field-by-field arithmetic on optional calendar fields through one table of member pointers.
 * Nothing is carried between fields: 50 minutes plus 20 is 70 minutes, not an hour and ten. minus
 * is built from negated and plus, so a failure in either makes it none.
 */
#include "SkyglassWidgetExtension/data/dates/DateComponents.h"

#include <array>
#include <limits>

namespace widget {

namespace {

using Field = std::optional<std::int64_t> DateComponents::*;
// Era, weekday and zone are not listed, so the arithmetic never combines them; a new field takes
// part only once it is added here.
constexpr std::array<Field, 7> kArithmeticFields = {&DateComponents::year,   &DateComponents::month,
                                                    &DateComponents::day,    &DateComponents::hour,
                                                    &DateComponents::minute, &DateComponents::second,
                                                    &DateComponents::nanosecond};

DateComponents one(Field field, std::int64_t n) {
    DateComponents c;
    c.*field = n;
    return c;
}

}  // namespace

DateComponents DateComponents::years(std::int64_t n) { return one(&DateComponents::year, n); }
DateComponents DateComponents::months(std::int64_t n) { return one(&DateComponents::month, n); }
DateComponents DateComponents::days(std::int64_t n) { return one(&DateComponents::day, n); }
DateComponents DateComponents::hours(std::int64_t n) { return one(&DateComponents::hour, n); }
DateComponents DateComponents::minutes(std::int64_t n) { return one(&DateComponents::minute, n); }
DateComponents DateComponents::seconds(std::int64_t n) { return one(&DateComponents::second, n); }
DateComponents DateComponents::nanoseconds(std::int64_t n) { return one(&DateComponents::nanosecond, n); }

std::optional<DateComponents> DateComponents::weeks(std::int64_t n) {
    std::int64_t days = 0;
    // The product is checked as it is formed: 2 weeks give 14 days, and a count too large for 64
    // bits gives none.
    if (__builtin_mul_overflow(n, std::int64_t{7}, &days)) return std::nullopt;
    return one(&DateComponents::day, days);
}

std::optional<DateComponents> DateComponents::negated() const {
    DateComponents result;
    for (Field field : kArithmeticFields) {
        const auto& value = this->*field;
        if (!value) continue;
        // The least value has no positive counterpart in 64 bits, so negating it would overflow.
        if (*value == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
        result.*field = -*value;
    }
    return result;
}

std::optional<DateComponents> DateComponents::plus(const DateComponents& other) const {
    // Starting from a copy keeps this record's era, weekday and zone, along with fields the other
    // leaves absent.
    DateComponents result = *this;
    for (Field field : kArithmeticFields) {
        const auto& right = other.*field;
        if (!right) continue;
        std::int64_t sum = 0;
        // A field absent here but set in the other becomes set: nothing plus 3 hours is 3 hours.
        if (__builtin_add_overflow((this->*field).value_or(0), *right, &sum)) return std::nullopt;
        result.*field = sum;
    }
    return result;
}

std::optional<DateComponents> DateComponents::minus(const DateComponents& other) const {
    auto negative = other.negated();
    if (!negative) return std::nullopt;
    return plus(*negative);
}

bool DateComponents::operator==(const DateComponents& other) const {
    // Zones are equal when both are absent or both have the same name. In the other fields an
    // absent value differs from a zero.
    const bool zones = timeZone.has_value() == other.timeZone.has_value() &&
                       (!timeZone || timeZone->name() == other.timeZone->name());
    return zones && era == other.era && year == other.year && month == other.month && day == other.day &&
           hour == other.hour && minute == other.minute && second == other.second &&
           nanosecond == other.nanosecond && weekday == other.weekday;
}

}  // namespace widget
