/*
 * Converts between instants and calendar fields in one time zone, and does day and month
 * arithmetic, on an ICU Gregorian calendar. That ICU object holds a current instant, which each
 * conversion first overwrites with setTime() or clear(); results do not hang on earlier calls, but
 * two threads cannot use one Calendar at once without a lock. ICU counts in milliseconds, so
 * nanoseconds travel beside it: they are taken from the date itself and added back to the result.
 */
#include "platform/foundation/Calendar.h"

#include <algorithm>
#include <cmath>

#include <unicode/gregocal.h>
#include <unicode/locid.h>

namespace pf {

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

constexpr double kNanosecondsPerSecond = 1e9;

UDate toUDate(Date date) { return date.timeIntervalSince1970() * kMillisecondsPerSecond; }

// The part of the instant after its whole second, in billionths.
int nanosecondOf(Date date) {
    const double seconds = date.timeIntervalSince1970();
    // floor, not truncation, keeps the part positive before 1970: -0.25 s gives -0.25 - (-1) =
    // 0.75, so 750,000,000. The clamp below catches a fraction that rounds up to a full
    // 1,000,000,000.
    const double fraction = seconds - std::floor(seconds);
    return std::clamp(static_cast<int>(std::llround(fraction * kNanosecondsPerSecond)), 0, 999'999'999);
}
Date fromUDate(UDate date) { return Date(date / kMillisecondsPerSecond); }

std::unique_ptr<icu::Calendar> makeGregorian(const TimeZone& zone) {
    // ICU reports only exhausted memory here; the object is usable either way.
    UErrorCode status = U_ZERO_ERROR;
    // The locale only affects week numbering, which nothing here uses; the root keeps it fixed.
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone.icuTimeZone(), icu::Locale::getRoot(), status);
    calendar->setLenient(true);
    // A wall time the clock skips moves on by the length of the gap, so 02:30 becomes 03:30 when
    // an hour is lost at 02:00; one that occurs twice means the earlier.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return calendar;
}

std::unique_ptr<icu::Calendar> cloneOf(const icu::Calendar& calendar) {
    return std::unique_ptr<icu::Calendar>(calendar.clone());
}

std::optional<int> fieldOf(const icu::Calendar& calendar, UCalendarDateFields field) {
    UErrorCode status = U_ZERO_ERROR;
    const int value = calendar.get(field, status);
    if (U_FAILURE(status)) return std::nullopt;
    return value;
}

}  // namespace

Calendar::Calendar() : Calendar(TimeZone::defaultTimeZone()) {}

Calendar::Calendar(const TimeZone& zone) : zone_(zone), calendar_(makeGregorian(zone)) {}

Calendar::~Calendar() = default;

Calendar::Calendar(const Calendar& other) : zone_(other.zone_), calendar_(cloneOf(*other.calendar_)) {}

Calendar& Calendar::operator=(const Calendar& other) {
    if (this == &other) return *this;
    zone_ = other.zone_;
    calendar_ = cloneOf(*other.calendar_);
    return *this;
}

void Calendar::setTimeZone(const TimeZone& zone) {
    zone_ = zone;
    calendar_->setTimeZone(zone.icuTimeZone());
}

Calendar::Components Calendar::components(Date date) {
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime(toUDate(date), status);
    if (U_FAILURE(status)) return {};
    Components c;
    c.era = fieldOf(*calendar_, UCAL_ERA);
    // The extended year runs on through zero: 1 BC is 0 and 2 BC is -1.
    c.year = fieldOf(*calendar_, UCAL_EXTENDED_YEAR);
    if (auto month = fieldOf(*calendar_, UCAL_MONTH)) c.month = *month + 1;
    c.day = fieldOf(*calendar_, UCAL_DATE);
    c.hour = fieldOf(*calendar_, UCAL_HOUR_OF_DAY);
    c.minute = fieldOf(*calendar_, UCAL_MINUTE);
    c.second = fieldOf(*calendar_, UCAL_SECOND);
    c.nanosecond = nanosecondOf(date);
    c.weekday = fieldOf(*calendar_, UCAL_DAY_OF_WEEK);
    c.dayOfYear = fieldOf(*calendar_, UCAL_DAY_OF_YEAR);
    return c;
}

std::optional<Date> Calendar::date(const Components& fields) {
    // Drops the fields and milliseconds of the last instant, which would otherwise mix with those
    // set below.
    calendar_->clear();
    if (fields.era) {
        calendar_->set(UCAL_ERA, *fields.era);
        calendar_->set(UCAL_YEAR, fields.year.value_or(1970));
    } else {
        calendar_->set(UCAL_EXTENDED_YEAR, fields.year.value_or(1970));
    }
    calendar_->set(UCAL_MONTH, fields.month.value_or(1) - 1);
    calendar_->set(UCAL_DATE, fields.day.value_or(1));
    calendar_->set(UCAL_HOUR_OF_DAY, fields.hour.value_or(0));
    calendar_->set(UCAL_MINUTE, fields.minute.value_or(0));
    calendar_->set(UCAL_SECOND, fields.second.value_or(0));
    UErrorCode status = U_ZERO_ERROR;
    const UDate result = calendar_->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUDate(result).dateByAddingTimeInterval(fields.nanosecond.value_or(0) / kNanosecondsPerSecond);
}

std::optional<Date> Calendar::dateByAdding(const Components& amounts, Date date) {
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime(toUDate(date), status);
    const std::pair<UCalendarDateFields, std::optional<int>> steps[] = {
        {UCAL_YEAR, amounts.year}, {UCAL_MONTH, amounts.month},   {UCAL_DATE, amounts.day},
        {UCAL_HOUR_OF_DAY, amounts.hour},   {UCAL_MINUTE, amounts.minute}, {UCAL_SECOND, amounts.second},
    };
    // Larger units go first, and the order matters: 30 January 2023 plus a month and a day gives
    // 28 February, then 1 March; the day first would end on 28 February.
    for (const auto& [field, amount] : steps) {
        if (amount && *amount != 0) calendar_->add(field, *amount, status);
    }
    const UDate result = calendar_->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return fromUDate(result).dateByAddingTimeInterval(amounts.nanosecond.value_or(0) / kNanosecondsPerSecond);
}

Date Calendar::startOfDay(Date date) {
    const Components day = components(date);
    if (!day.year) return date;
    Components midnight;
    // The era stays unset so that date() takes the year as an extended one, which is what
    // components() gives.
    midnight.year = day.year;
    midnight.month = day.month;
    midnight.day = day.day;
    return this->date(midnight).value_or(date);
}

int Calendar::daysBetween(Date from, Date to) {
    // Both days first: each start moves the calendar's own instant.
    const UDate fromDay = toUDate(startOfDay(from));
    const UDate toDay = toUDate(startOfDay(to));
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime(fromDay, status);
    // Counts whole days from one day's start to the other's, so 23:00 to 01:00 the next day is 1,
    // and the result is negative when `to` lies on an earlier day.
    const int days = calendar_->fieldDifference(toDay, UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 0;
}

}  // namespace pf
