#pragma once

#include <cstdint>
#include <optional>

#include "platform/foundation/TimeZone.h"

namespace widget {

// Optional calendar fields, with an optional zone. Arithmetic on them is in signed 64 bits and
// answers none where a result would not fit.
struct DateComponents {
    std::optional<std::int64_t> era;
    std::optional<std::int64_t> year;
    std::optional<std::int64_t> month;
    std::optional<std::int64_t> day;
    std::optional<std::int64_t> hour;
    std::optional<std::int64_t> minute;
    std::optional<std::int64_t> second;
    std::optional<std::int64_t> nanosecond;
    std::optional<std::int64_t> weekday;
    std::optional<pf::TimeZone> timeZone;

    // One field set each: n.years, n.months, n.weeks (7 n days), n.days …
    static DateComponents years(std::int64_t n);
    static DateComponents months(std::int64_t n);
    static std::optional<DateComponents> weeks(std::int64_t n);
    static DateComponents days(std::int64_t n);
    static DateComponents hours(std::int64_t n);
    static DateComponents minutes(std::int64_t n);
    static DateComponents seconds(std::int64_t n);
    static DateComponents nanoseconds(std::int64_t n);

    // Each of year … nanosecond that is set, negated; every other field absent. None when one
    // is the least 64-bit value, whose negation does not fit.
    std::optional<DateComponents> negated() const;
    // This record with each of year … nanosecond that `other` sets added (absent counting as 0).
    std::optional<DateComponents> plus(const DateComponents& other) const;
    std::optional<DateComponents> minus(const DateComponents& other) const;

    bool operator==(const DateComponents& other) const;
};

}  // namespace widget
