/*
 * Answers date questions by splitting an instant into calendar fields, editing those fields and
 * building a new instant from them. calendarComponents does the splitting. Truncation, replacement
 * and today() go back through build, while add, subtract, ago and later hand amounts to the
 * calendar's own addition. Both ways pass calendarFields, which refuses numbers that do not fit
 * the calendar's int fields. Methods that return a plain date fall back to a date they already
 * hold when a step yields none; the others pass the none on. The text functions at the end work
 * through platform formatters created for each call.
 */
#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"

#include <limits>

namespace widget {

namespace {

using Fields = pf::Calendar::Components;

// Needs a value that fits has accepted, since the cast would silently change a larger one. An
// absent field stays absent, so it is not mistaken for zero.
std::optional<int> narrow(const std::optional<std::int64_t>& value) {
    if (!value) return std::nullopt;
    return static_cast<int>(*value);
}

// An absent value fits: there is nothing to narrow.
bool fits(const std::optional<std::int64_t>& value) {
    return !value || (*value >= std::numeric_limits<int>::min() && *value <= std::numeric_limits<int>::max());
}

// The calendar's fields of `c`, era aside; none when one is beyond the calendar's integers.
std::optional<Fields> calendarFields(const DateComponents& c, bool withEra) {
    // Checks the whole set before anything is narrowed. The era is checked too, so an oversized
    // era gives none even when withEra is false. The weekday is neither checked nor passed on.
    for (const auto* field : {&c.era, &c.year, &c.month, &c.day, &c.hour, &c.minute, &c.second, &c.nanosecond})
        if (!fits(*field)) return std::nullopt;
    Fields f;
    if (withEra) f.era = narrow(c.era);
    f.year = narrow(c.year);
    f.month = narrow(c.month);
    f.day = narrow(c.day);
    f.hour = narrow(c.hour);
    f.minute = narrow(c.minute);
    f.second = narrow(c.second);
    f.nanosecond = narrow(c.nanosecond);
    return f;
}

// Builds the date of `c` in the current calendar; the era only when asked.
std::optional<pf::Date> build(const DateComponents& c, bool withEra = false) {
    // The caller's 64-bit fields are narrowed first, so a nanosecond value outside int already
    // ends here with none and the carry below works on small numbers.
    auto fields = calendarFields(c, withEra);
    if (!fields) return std::nullopt;
    if (fields->nanosecond && (*fields->nanosecond < 0 || *fields->nanosecond > 999'999'999)) {
        // Nanoseconds beyond a second carry like the other fields.
        const std::int64_t ns = *c.nanosecond;
        // Rounds toward minus infinity so that the remainder is never negative. 1,500,000,000 ns
        // carries 1 and leaves 500,000,000; -1 ns carries -1 and leaves 999,999,999. Plain
        // division would give a carry of 0 for -1 and leave the nanosecond negative.
        const std::int64_t carry = ns >= 0 ? ns / 1'000'000'000 : -((-ns + 999'999'999) / 1'000'000'000);
        fields->nanosecond = static_cast<int>(ns - carry * 1'000'000'000);
        // An absent second counts as zero here, because the carry needs a field to land in.
        fields->second = static_cast<int>(fields->second.value_or(0) + carry);
    }
    return DateHelpers::currentCalendar().date(*fields);
}

pf::DateFormatter::Style noStyle() { return pf::DateFormatter::Style::None; }

}  // namespace

// Builds a new calendar from the default zone at each call, so a change of zone takes effect with
// the next call instead of being hidden by a cached calendar.
pf::Calendar DateHelpers::currentCalendar() { return pf::Calendar(pf::TimeZone::defaultTimeZone()); }

// Widens the calendar's int fields to the 64-bit ones of DateComponents and keeps absent fields
// absent. The weekday is filled in for reading; build ignores it when the fields are turned back
// into a date.
DateComponents DateHelpers::calendarComponents(pf::Date date) {
    const Fields f = currentCalendar().components(date);
    auto wide = [](const std::optional<int>& v) -> std::optional<std::int64_t> {
        if (!v) return std::nullopt;
        return *v;
    };
    DateComponents c;
    c.era = wide(f.era);
    c.year = wide(f.year);
    c.month = wide(f.month);
    c.day = wide(f.day);
    c.hour = wide(f.hour);
    c.minute = wide(f.minute);
    c.second = wide(f.second);
    c.nanosecond = wide(f.nanosecond);
    c.weekday = wide(f.weekday);
    return c;
}

// Cuts the current time down to the start of its hour: 14:35:20 becomes 14:00:00. If the calendar
// cannot rebuild the date, the uncut time is returned.
pf::Date DateHelpers::nowTruncated() {
    const pf::Date now = pf::Date::now();
    return truncated(now, {CalendarComponent::minute, CalendarComponent::second, CalendarComponent::nanosecond})
        .value_or(now);
}

// Copies year, month and day and sets the time fields to zero, nanoseconds included, so two calls
// on the same day in the same zone give equal dates. startOfDay differs in that it keeps the
// fraction of a second.
pf::Date DateHelpers::today() {
    const pf::Date now = pf::Date::now();
    const DateComponents c = calendarComponents(now);
    DateComponents midnight;
    midnight.year = c.year;
    midnight.month = c.month;
    midnight.day = c.day;
    midnight.hour = midnight.minute = midnight.second = midnight.nanosecond = 0;
    return build(midnight).value_or(now);
}

// Steps one calendar day from midnight instead of subtracting 24 hours, which would miss midnight
// on days when the clocks change.
pf::Date DateHelpers::yesterday() { return add(today(), DateComponents::days(-1)).value_or(today()); }

pf::Date DateHelpers::tomorrow() { return add(today(), DateComponents::days(1)).value_or(today()); }

// Works in two steps, first the hour and then minute and second. Each step falls back to the date
// before it, so a failed rebuild leaves the date less truncated instead of losing it.
pf::Date DateHelpers::startOfDay(pf::Date date) {
    const pf::Date midnightHour = changedHour(date, 0).value_or(date);
    return truncated(midnightHour, {CalendarComponent::minute, CalendarComponent::second}).value_or(midnightHour);
}

// Same two steps as startOfDay with hour 23, so 14:35:20 becomes 23:00:00. As an inclusive upper
// bound it admits an entry starting at 23:00:00 but not one at 23:30.
pf::Date DateHelpers::endOfDay(pf::Date date) {
    const pf::Date lastHour = changedHour(date, 23).value_or(date);
    return truncated(lastHour, {CalendarComponent::minute, CalendarComponent::second}).value_or(lastHour);
}

// Resets just the listed fields; larger and smaller ones keep their values unless listed too. Use
// truncatedFrom to clear a field together with everything below it.
std::optional<pf::Date> DateHelpers::truncated(pf::Date date, const std::vector<CalendarComponent>& components) {
    DateComponents c = calendarComponents(date);
    for (CalendarComponent component : components) {
        switch (component) {
        // Month and day restart at 1, because calendar months and days count from one; the time
        // fields restart at 0.
        case CalendarComponent::month: c.month = 1; break;
        case CalendarComponent::day: c.day = 1; break;
        case CalendarComponent::hour: c.hour = 0; break;
        case CalendarComponent::minute: c.minute = 0; break;
        case CalendarComponent::second: c.second = 0; break;
        case CalendarComponent::nanosecond: c.nanosecond = 0; break;
        // Era, year and weekday have no lowest value to reset to, so listing them changes nothing.
        default: break;
        }
    }
    return build(c);
}

// Resets the given field and all smaller ones. From 17 August 14:35, month gives 1 January 00:00,
// day gives 1 August 00:00 and hour gives 17 August 00:00. So the named field is itself cleared:
// to keep the hour, pass minute. Era, year and weekday return the date as it is.
std::optional<pf::Date> DateHelpers::truncatedFrom(pf::Date date, CalendarComponent component) {
    using C = CalendarComponent;
    switch (component) {
    case C::month: return truncated(date, {C::month, C::day, C::hour, C::minute, C::second, C::nanosecond});
    case C::day: return truncated(date, {C::day, C::hour, C::minute, C::second, C::nanosecond});
    case C::hour: return truncated(date, {C::hour, C::minute, C::second, C::nanosecond});
    case C::minute: return truncated(date, {C::minute, C::second, C::nanosecond});
    case C::second: return truncated(date, {C::second, C::nanosecond});
    case C::nanosecond: return truncated(date, {C::nanosecond});
    default: return date;
    }
}

std::optional<pf::Date> DateHelpers::changed(pf::Date date, std::optional<std::int64_t> year,
                                             std::optional<std::int64_t> month, std::optional<std::int64_t> day,
                                             std::optional<std::int64_t> hour, std::optional<std::int64_t> minute,
                                             std::optional<std::int64_t> second,
                                             std::optional<std::int64_t> nanosecond) {
    // Starts from the date's own fields and overwrites those given, so an absent argument means
    // "keep", while an explicit 0 is a real value.
    DateComponents c = calendarComponents(date);
    if (year) c.year = year;
    if (month) c.month = month;
    if (day) c.day = day;
    if (hour) c.hour = hour;
    if (minute) c.minute = minute;
    if (second) c.second = second;
    if (nanosecond) c.nanosecond = nanosecond;
    return build(c);
}

// Moves by the difference between the weekday numbers, which may be negative: from Wednesday (4)
// to Sunday (1) is -3 days, back to the Sunday that opened the week. The number is not limited to
// 1 to 7; 8 from a Wednesday moves 4 days ahead, into the next week.
std::optional<pf::Date> DateHelpers::changedWeekday(pf::Date date, std::int64_t weekday) {
    const auto current = calendarComponents(date).weekday;
    if (!current) return std::nullopt;
    std::int64_t days = 0;
    // The weekday comes from the caller unchecked, and signed overflow would be undefined
    // behaviour, so an extreme value yields none.
    if (__builtin_sub_overflow(weekday, *current, &days)) return std::nullopt;
    return add(date, DateComponents::days(days));
}

// Returns 0 for a field the calendar leaves absent, which a caller cannot tell from a real 0 such
// as the hour at midnight.
std::int64_t DateHelpers::component(pf::Date date, CalendarComponent component) {
    const DateComponents c = calendarComponents(date);
    switch (component) {
    case CalendarComponent::era: return c.era.value_or(0);
    case CalendarComponent::year: return c.year.value_or(0);
    case CalendarComponent::month: return c.month.value_or(0);
    case CalendarComponent::day: return c.day.value_or(0);
    case CalendarComponent::hour: return c.hour.value_or(0);
    case CalendarComponent::minute: return c.minute.value_or(0);
    case CalendarComponent::second: return c.second.value_or(0);
    case CalendarComponent::nanosecond: return c.nanosecond.value_or(0);
    case CalendarComponent::weekday: return c.weekday.value_or(0);
    }
    return 0;
}

std::optional<pf::Date> DateHelpers::make(std::optional<std::int64_t> era, std::int64_t year, std::int64_t month,
                                          std::int64_t day, std::int64_t hour, std::int64_t minute,
                                          std::int64_t second, std::int64_t nanosecond, pf::Calendar calendar) {
    DateComponents c;
    c.era = era;
    c.year = year;
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    c.nanosecond = nanosecond;
    // Hands the fields to the calendar passed in, not through build, which uses the current one.
    // The era is set just when the caller gave one.
    auto fields = calendarFields(c, era.has_value());
    if (!fields) return std::nullopt;
    return calendar.date(*fields);
}

std::optional<pf::Date> DateHelpers::make(std::int64_t year, std::int64_t month, std::int64_t day, std::int64_t hour,
                                          std::int64_t minute, std::int64_t second, std::int64_t nanosecond) {
    return make(std::nullopt, year, month, day, hour, minute, second, nanosecond, currentCalendar());
}

// Runs from the start of the current hour to 23:00 on the day that lies the given number of days
// ahead. With 2 days at 14:35 on 10 May it spans 10 May 14:00 to 12 May 23:00. With 0 days it ends
// today, and the bounds still stand in order because the lower hour is at most 23.
std::optional<ClosedDateRange> DateHelpers::rangeStartingNow(std::int64_t days) {
    if (days < 0) return std::nullopt;
    const pf::Date lower = nowTruncated();
    const auto later = add(lower, DateComponents::days(days));
    if (!later) return std::nullopt;
    return ClosedDateRange{lower, endOfDay(*later)};
}

// Like rangeStartingNow, but from midnight, so the hours of today that have already passed are
// included.
std::optional<ClosedDateRange> DateHelpers::rangeStartingToday(std::int64_t days) {
    if (days < 0) return std::nullopt;
    const pf::Date lower = today();
    const auto later = add(lower, DateComponents::days(days));
    if (!later) return std::nullopt;
    return ClosedDateRange{lower, endOfDay(*later)};
}

// The bounds may come in either order, and both count as inside.
bool DateHelpers::isBetween(pf::Date date, pf::Date a, pf::Date b) {
    return std::min(a, b) <= date && date <= std::max(a, b);
}

namespace {

// Compares the era as well, since year numbers repeat between eras.
bool sameCalendarDay(const DateComponents& a, const DateComponents& b) {
    return a.era == b.era && a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace

bool DateHelpers::isNow(pf::Date date) {
    const DateComponents c = calendarComponents(date);
    const DateComponents now = calendarComponents(pf::Date::now());
    return sameCalendarDay(c, now) && c.hour == now.hour;
}

bool DateHelpers::isToday(pf::Date date) {
    return sameCalendarDay(calendarComponents(date), calendarComponents(pf::Date::now()));
}

// Looks at the hour alone and leaves minutes and seconds as they are: 14:35 has remainder 2 and
// becomes 15:35, while 15:20 is returned unchanged. Hour 22 has remainder 1, so two hours are
// added and the result falls on the next day.
std::optional<pf::Date> DateHelpers::roundedUpToClosestMultipleOfThree(pf::Date date) {
    const std::int64_t remainder = component(date, CalendarComponent::hour) % 3;
    if (remainder == 0) return date;
    return add(date, DateComponents::hours(3 - remainder));
}

// The fields are amounts here, not positions in the calendar. Era and weekday amounts are dropped,
// and an amount too large for int gives none.
std::optional<pf::Date> DateHelpers::add(pf::Date date, const DateComponents& components) {
    auto fields = calendarFields(components, false);
    if (!fields) return std::nullopt;
    return currentCalendar().dateByAdding(*fields, date);
}

// Negates every amount and adds, so both directions share the same calendar rules. Amounts that
// cannot be negated give none.
std::optional<pf::Date> DateHelpers::subtract(pf::Date date, const DateComponents& components) {
    auto negative = components.negated();
    if (!negative) return std::nullopt;
    return add(date, *negative);
}

std::optional<pf::Date> DateHelpers::ago(const DateComponents& components) {
    return subtract(pf::Date::now(), components);
}

std::optional<pf::Date> DateHelpers::later(const DateComponents& components) {
    return add(pf::Date::now(), components);
}

std::optional<pf::Date> DateHelpers::date(std::string_view text, const std::string& pattern) {
    pf::DateFormatter formatter;
    // The fixed POSIX locale keeps the device's region and 12- or 24-hour setting from changing
    // how the pattern is read. UTC applies to texts that carry no zone of their own.
    formatter.setLocale(pf::Locale("en_US_POSIX"));
    formatter.setTimeZone(pf::TimeZone::utc());
    formatter.setDateFormat(pattern);
    return formatter.dateFromString(text);
}

// Translates the options into a format pattern and lets date parse with it. The defaults give
// "yyyy-MM-dd'T'HH:mm:ssXXX".
std::optional<pf::Date> DateHelpers::dateInISO8601Format(std::string_view text, const ISO8601Options& options) {
    std::string pattern;
    if (options.fullDate) pattern += options.dashSeparatorInDate ? "yyyy-MM-dd" : "yyyyMMdd";
    // A separator is needed just when both halves are present. The T is quoted because bare
    // letters are pattern symbols.
    if (options.fullDate && options.time) pattern += options.spaceBetweenDateAndTime ? " " : "'T'";
    if (options.time) {
        pattern += options.colonSeparatorInTime ? "HH:mm:ss" : "HHmmss";
        if (options.fractionalSeconds) pattern += ".SSS";
    }
    // XXX reads a zone as "Z" or "+02:00", XX as "Z" or "+0200".
    if (options.timeZone) pattern += options.colonSeparatorInTimeZone ? "XXX" : "XX";
    // With date, time and zone all switched off there is nothing to parse.
    if (pattern.empty()) return std::nullopt;
    return date(text, pattern);
}

std::string DateHelpers::formattedToISO8601(pf::Date date) {
    pf::DateFormatter formatter;
    formatter.setLocale(pf::Locale("en_US_POSIX"));
    formatter.setTimeZone(pf::TimeZone::utc());
    // The Z is quoted, literal text, and is true only because the formatter is set to UTC above;
    // change the two together. Fractions of a second are not written.
    formatter.setDateFormat("yyyy-MM-dd'T'HH:mm:ss'Z'");
    return formatter.stringFromDate(date);
}

// Sets no locale or zone, so the formatter's defaults decide, unlike the fixed formats above.
// dateString and timeString each switch off the other half.
std::string DateHelpers::stringIn(pf::Date date, pf::DateFormatter::Style dateStyle, pf::DateFormatter::Style timeStyle) {
    pf::DateFormatter formatter;
    formatter.setStyles(dateStyle, timeStyle);
    return formatter.stringFromDate(date);
}

std::string DateHelpers::dateString(pf::Date date, pf::DateFormatter::Style style) {
    return stringIn(date, style, noStyle());
}

std::string DateHelpers::timeString(pf::Date date, pf::DateFormatter::Style style) {
    return stringIn(date, noStyle(), style);
}

std::optional<std::string> DateHelpers::string(const DateComponents& components,
                                               pf::DateComponentsFormatter::UnitsStyle style) {
    pf::DateComponentsFormatter formatter;
    formatter.setUnitsStyle(style);
    // Era, weekday and nanosecond are not handed over, so they never show in the text.
    pf::DateComponentsFormatter::Amounts amounts;
    amounts.year = components.year;
    amounts.month = components.month;
    amounts.day = components.day;
    amounts.hour = components.hour;
    amounts.minute = components.minute;
    amounts.second = components.second;
    return formatter.string(amounts);
}

}  // namespace widget
