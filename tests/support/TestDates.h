#pragma once

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"

namespace testsupport {

// The instant of a wall-clock time in `zone`.
inline pf::Date dateIn(const pf::TimeZone& zone, int year, int month, int day, int hour = 0, int minute = 0,
                       int second = 0) {
    pf::Calendar calendar(zone);
    pf::Calendar::Components fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    fields.minute = minute;
    fields.second = second;
    return *calendar.date(fields);
}

// The instant of a UTC wall-clock time.
inline pf::Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return dateIn(pf::TimeZone::utc(), year, month, day, hour, minute, second);
}

}  // namespace testsupport
