#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "SkyglassWidgetExtension/data/dates/ClosedDateRange.h"
#include "SkyglassWidgetExtension/data/dates/DateComponents.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateComponentsFormatter.h"
#include "platform/foundation/DateFormatter.h"

namespace widget {

enum class CalendarComponent { era, year, month, day, hour, minute, second, nanosecond, weekday };

// Parts an ISO 8601 text may hold, as the platform's ISO 8601 reader names them.
struct ISO8601Options {
    bool fullDate = true;
    bool time = true;
    bool dashSeparatorInDate = true;
    bool colonSeparatorInTime = true;
    bool timeZone = true;
    bool colonSeparatorInTimeZone = true;
    bool fractionalSeconds = false;
    bool spaceBetweenDateAndTime = false;
    // Full date, "T", time with seconds and a zone written "Z" or "±hh:mm".
    static ISO8601Options internetDateTime() { return {}; }
};

// The widget's calendar toolkit. Everything computes in the current calendar (Gregorian, in the
// device's current zone) and reads "now" from the environment's clock at the call; nothing is
// kept between calls. Optional results are none exactly where the calendar or parser gives none.
class DateHelpers {
public:
    DateHelpers() = delete;

    static pf::Calendar currentCalendar();
    // Era, year … nanosecond and weekday of `date`.
    static DateComponents calendarComponents(pf::Date date);

    // Now and today
    static pf::Date nowTruncated();
    static pf::Date today();
    static pf::Date yesterday();
    static pf::Date tomorrow();
    // 00:00:00 of the day; the part below the second stays.
    static pf::Date startOfDay(pf::Date date);
    // 23:00:00 of the day: the start of its last hour; the part below the second stays.
    static pf::Date endOfDay(pf::Date date);

    // Truncation and replacement
    static std::optional<pf::Date> truncated(pf::Date date, const std::vector<CalendarComponent>& components);
    static std::optional<pf::Date> truncatedFrom(pf::Date date, CalendarComponent component);
    static std::optional<pf::Date> changed(pf::Date date, std::optional<std::int64_t> year,
                                           std::optional<std::int64_t> month = {}, std::optional<std::int64_t> day = {},
                                           std::optional<std::int64_t> hour = {},
                                           std::optional<std::int64_t> minute = {},
                                           std::optional<std::int64_t> second = {},
                                           std::optional<std::int64_t> nanosecond = {});
    static std::optional<pf::Date> changedYear(pf::Date date, std::int64_t v) { return changed(date, v); }
    static std::optional<pf::Date> changedMonth(pf::Date date, std::int64_t v) { return changed(date, {}, v); }
    static std::optional<pf::Date> changedDay(pf::Date date, std::int64_t v) { return changed(date, {}, {}, v); }
    static std::optional<pf::Date> changedHour(pf::Date date, std::int64_t v) { return changed(date, {}, {}, {}, v); }
    static std::optional<pf::Date> changedMinute(pf::Date date, std::int64_t v) {
        return changed(date, {}, {}, {}, {}, v);
    }
    static std::optional<pf::Date> changedSecond(pf::Date date, std::int64_t v) {
        return changed(date, {}, {}, {}, {}, {}, v);
    }
    static std::optional<pf::Date> changedNanosecond(pf::Date date, std::int64_t v) {
        return changed(date, {}, {}, {}, {}, {}, {}, v);
    }
    // The same time of day on weekday n (1 = Sunday) of the same calendar week.
    static std::optional<pf::Date> changedWeekday(pf::Date date, std::int64_t weekday);

    // Component access: that field of calendarComponents.
    static std::int64_t component(pf::Date date, CalendarComponent component);

    // Construction from components; an absent era leaves the calendar's current era.
    static std::optional<pf::Date> make(std::optional<std::int64_t> era, std::int64_t year, std::int64_t month,
                                        std::int64_t day, std::int64_t hour, std::int64_t minute, std::int64_t second,
                                        std::int64_t nanosecond, pf::Calendar calendar);
    static std::optional<pf::Date> make(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour = 0,
                                        std::int64_t minute = 0, std::int64_t second = 0,
                                        std::int64_t nanosecond = 0);

    // Ranges, comparison, three-hour slots. The ranges need days >= 0; otherwise none.
    static std::optional<ClosedDateRange> rangeStartingNow(std::int64_t days);
    static std::optional<ClosedDateRange> rangeStartingToday(std::int64_t days);
    static bool isBetween(pf::Date date, pf::Date a, pf::Date b);
    // The same calendar day and hour as now, in the current calendar's zone.
    static bool isNow(pf::Date date);
    // The same calendar day as now, in the current calendar's zone.
    static bool isToday(pf::Date date);
    static std::optional<pf::Date> roundedUpToClosestMultipleOfThree(pf::Date date);

    // Component arithmetic: calendar addition, carrying into larger fields.
    static std::optional<pf::Date> add(pf::Date date, const DateComponents& components);
    static std::optional<pf::Date> subtract(pf::Date date, const DateComponents& components);
    static std::optional<pf::Date> ago(const DateComponents& components);
    static std::optional<pf::Date> later(const DateComponents& components);

    // Text
    static std::optional<pf::Date> date(std::string_view text, const std::string& pattern);
    static std::optional<pf::Date> dateInISO8601Format(std::string_view text, const ISO8601Options& options);
    static std::string formattedToISO8601(pf::Date date);
    static std::string stringIn(pf::Date date, pf::DateFormatter::Style dateStyle, pf::DateFormatter::Style timeStyle);
    static std::string dateString(pf::Date date, pf::DateFormatter::Style style);
    static std::string timeString(pf::Date date, pf::DateFormatter::Style style);
    static std::optional<std::string> string(const DateComponents& components,
                                             pf::DateComponentsFormatter::UnitsStyle style);
};

}  // namespace widget
