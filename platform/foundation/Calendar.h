#pragma once

#include <memory>
#include <optional>

#include <unicode/uversion.h>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace pf {

// The Gregorian calendar in one time zone. Building a date from components normalises them the
// way the calendar counts: day 32 is in the next month, day 0 the last of the month before,
// month 0 December of the year before, hour 25 the next day at 01:00. A wall time that a
// daylight-saving change skips moves forward by the skipped hour (00:00 becomes 01:00 where
// midnight is skipped); a wall time that occurs twice means its first occurrence.
//
// A calendar keeps working state, so one object is used by one thread at a time; code that
// shares one holds its own lock around every use.
class Calendar {
public:
    // Calendar fields. Months count from 1, weekdays from 1 = Sunday to 7 = Saturday.
    struct Components {
        // 0 before the common era, 1 in it. `components` gives the proleptic year (0 = 1 BC);
        // building a date with an era reads `year` as counted within that era.
        std::optional<int> era;
        std::optional<int> year;
        std::optional<int> month;
        std::optional<int> day;
        std::optional<int> hour;
        std::optional<int> minute;
        std::optional<int> second;
        // Billionths of a second, 0 up to 999 999 999.
        std::optional<int> nanosecond;
        // Filled by `components`; building a date ignores them.
        std::optional<int> weekday;
        std::optional<int> dayOfYear;
    };

    // Gregorian, in the default time zone.
    Calendar();
    explicit Calendar(const TimeZone& zone);
    ~Calendar();
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);

    void setTimeZone(const TimeZone& zone);
    const TimeZone& timeZone() const { return zone_; }

    // Every field of `date` in this calendar's time zone; none for an instant that is not a number.
    Components components(Date date);
    // The instant of the given fields; an absent field counts as the start of its range
    // (year 1970, month 1, day 1, 00:00:00). None when the fields are beyond the calendar.
    std::optional<Date> date(const Components& fields);
    // `date` moved by the amounts in `amounts` (years first, nanoseconds last), in calendar terms:
    // a day added across a daylight-saving change keeps the wall time.
    std::optional<Date> dateByAdding(const Components& amounts, Date date);
    // The first instant of the calendar day of `date` (`date` itself when it is not a number).
    Date startOfDay(Date date);
    // Calendar days from the day of `from` to the day of `to` (negative when `to` is earlier).
    int daysBetween(Date from, Date to);

private:
    TimeZone zone_;
    std::unique_ptr<icu::Calendar> calendar_;
};

}  // namespace pf
