/*
 * Checks the conversion between instants and calendar fields, and date arithmetic, in zones with
 * and without clock changes. Expected instants come from utc(), which bypasses the Calendar under
 * test, while ymdhms() builds the fields to convert. Each test makes its own Calendar, so changing
 * a zone in one does not affect another. Many cases sit close to midnight or a clock change, where
 * the local day differs from the UTC day or does not last 24 hours.
 */
#include "platform/foundation/Calendar.h"

#include <ctime>

#include <gtest/gtest.h>

namespace {

// timegm reads the fields as UTC whatever the machine's zone is, so the expected values do not
// depend on where the tests run.
pf::Date utc(int year, int month, int day, int hour = 0, int minute = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return pf::Date(static_cast<double>(timegm(&tm)));
}

// The lookup result is dereferenced unchecked, so the zone must exist in the system's zone data.
pf::Calendar calendarIn(const char* zone) { return pf::Calendar(*pf::TimeZone::named(zone)); }

// Sets all six fields, zeros included, which is not the same as leaving them absent. Era and
// nanosecond stay unset.
pf::Calendar::Components ymdhms(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    pf::Calendar::Components c;
    c.year = y;
    c.month = mo;
    c.day = d;
    c.hour = h;
    c.minute = mi;
    c.second = s;
    return c;
}

TEST(CalendarTest, ComponentsInTheCalendarsZone) {
    pf::Calendar calendar = calendarIn("Europe/Berlin");
    // 23:30 UTC on Tuesday 5 March is already Wednesday in Berlin.
    const auto c = calendar.components(utc(2024, 3, 5, 23, 30));
    EXPECT_EQ(*c.year, 2024);
    EXPECT_EQ(*c.month, 3);
    EXPECT_EQ(*c.day, 6);
    EXPECT_EQ(*c.hour, 0);
    EXPECT_EQ(*c.minute, 30);
    EXPECT_EQ(*c.second, 0);
    // Weekdays count from Sunday = 1, so Wednesday is 4.
    EXPECT_EQ(*c.weekday, 4);
    // 31 days of January, 29 of February in a leap year and 6 of March make 66.
    EXPECT_EQ(*c.dayOfYear, 66);

    calendar.setTimeZone(pf::TimeZone::utc());
    EXPECT_EQ(*calendar.components(utc(2024, 3, 5, 23, 30)).weekday, 3);
    EXPECT_EQ(*calendar.components(utc(2024, 3, 3)).weekday, 1);
    EXPECT_EQ(*calendar.components(utc(2024, 3, 9)).weekday, 7);
}

TEST(CalendarTest, FieldsOutOfRangeRollOver) {
    // Fields carry into the next larger unit in both directions: day 36 of April is 6 May, day 0
    // of March is the last of February, and month 0 is December of the year before.
    struct Case {
        pf::Calendar::Components fields;
        pf::Date expected;
    } cases[] = {
        {ymdhms(2024, 1, 32), utc(2024, 2, 1)},
        {ymdhms(2024, 3, 0), utc(2024, 2, 29)},
        {ymdhms(2024, 0, 15), utc(2023, 12, 15)},
        {ymdhms(2024, 13, 1), utc(2025, 1, 1)},
        {ymdhms(2024, 4, 5 + 31), utc(2024, 5, 6)},
        {ymdhms(2024, 3, 5, 25), utc(2024, 3, 6, 1)},
        {ymdhms(2024, 3, 5, 13, 60), utc(2024, 3, 5, 14)},
        {ymdhms(2024, 12, 31, 23, 59, 60), utc(2025, 1, 1)},
    };
    pf::Calendar calendar(pf::TimeZone::utc());
    for (const auto& c : cases) {
        EXPECT_EQ(calendar.date(c.fields), c.expected) << *c.fields.month << "/" << *c.fields.day;
    }
}

TEST(CalendarTest, AbsentFieldsStartTheirRange) {
    pf::Calendar calendar(pf::TimeZone::utc());
    pf::Calendar::Components fields;
    // Absent month and day count as 1, absent hour and smaller fields as 0.
    fields.year = 2016;
    EXPECT_EQ(calendar.date(fields), utc(2016, 1, 1));
    fields.hour = 14;
    EXPECT_EQ(calendar.date(fields), utc(2016, 1, 1, 14));
}

TEST(CalendarTest, DateFromFieldsInAFixedOffset) {
    pf::Calendar calendar(pf::TimeZone::forSecondsFromGMT(3600));
    EXPECT_EQ(calendar.date(ymdhms(2016, 3, 1, 14)), utc(2016, 3, 1, 13));
}

TEST(CalendarTest, DaylightSavingDaysInBerlin) {
    pf::Calendar calendar = calendarIn("Europe/Berlin");
    // On 31 March 2024 Berlin starts at 23:00 UTC (+01:00) and ends at 22:00 UTC (+02:00), which
    // is 23 hours. On 27 October the offsets swap and the day lasts 25.
    struct Case {
        pf::Date noon;
        pf::Date expectedStart;
        double hours;
    } cases[] = {
        {utc(2024, 3, 31, 12), utc(2024, 3, 30, 23), 23},
        {utc(2024, 10, 27, 12), utc(2024, 10, 26, 22), 25},
        {utc(2024, 6, 10, 12), utc(2024, 6, 9, 22), 24},
    };
    for (const auto& c : cases) {
        const pf::Date start = calendar.startOfDay(c.noon);
        EXPECT_EQ(start, c.expectedStart);
        // 30 hours lands inside the following day whether this one has 23, 24 or 25 hours, so its
        // start can be taken from there.
        const pf::Date next = calendar.startOfDay(start.dateByAddingTimeInterval(30 * 3600));
        EXPECT_EQ(next.timeIntervalSinceDate(start), c.hours * 3600);
        pf::Calendar::Components oneDay;
        oneDay.day = 1;
        EXPECT_EQ(calendar.dateByAdding(oneDay, start), next);
    }
}

TEST(CalendarTest, MidnightThatDoesNotExist) {
    // São Paulo moved its clocks from 00:00 to 01:00 on 4 November 2018.
    pf::Calendar calendar = calendarIn("America/Sao_Paulo");
    const pf::Date firstInstant = utc(2018, 11, 4, 3);  // 01:00 at -02:00
    EXPECT_EQ(calendar.startOfDay(utc(2018, 11, 4, 15)), firstInstant);
    // The fields ask for 00:00, which was skipped, and get the first instant that day has.
    EXPECT_EQ(calendar.date(ymdhms(2018, 11, 4)), firstInstant);
    EXPECT_EQ(*calendar.components(firstInstant).hour, 1);
}

TEST(CalendarTest, AddingDaysKeepsWallTimeAddingHoursDoesNot) {
    pf::Calendar calendar = calendarIn("Europe/Berlin");
    // 11:00 UTC is noon in Berlin at +01:00. One day later noon is at +02:00, hence 10:00 UTC,
    // while 24 hours later the local clock shows 13:00.
    const pf::Date saturdayNoon = utc(2024, 3, 30, 11);
    pf::Calendar::Components oneDay;
    oneDay.day = 1;
    EXPECT_EQ(calendar.dateByAdding(oneDay, saturdayNoon), utc(2024, 3, 31, 10));
    pf::Calendar::Components dayInHours;
    dayInHours.hour = 24;
    EXPECT_EQ(calendar.dateByAdding(dayInHours, saturdayNoon), utc(2024, 3, 31, 11));
    pf::Calendar::Components back;
    back.day = -31;
    EXPECT_EQ(calendar.dateByAdding(back, saturdayNoon), utc(2024, 2, 28, 11));
}

TEST(CalendarTest, DaysBetweenCountsCalendarDays) {
    pf::Calendar calendar = calendarIn("Europe/Berlin");
    // In Berlin this runs from 00:30 on 31 March to 23:00 on 1 April: one change of date, although
    // 45.5 hours pass. The next line goes back 3.5 hours across midnight and counts -1.
    EXPECT_EQ(calendar.daysBetween(utc(2024, 3, 30, 23, 30), utc(2024, 4, 1, 21)), 1);
    EXPECT_EQ(calendar.daysBetween(utc(2024, 3, 30, 23, 30), utc(2024, 3, 30, 20)), -1);
    EXPECT_EQ(calendar.daysBetween(utc(2024, 3, 1), utc(2024, 4, 1)), 31);
}

TEST(CalendarTest, CopiesAreIndependent) {
    pf::Calendar berlin = calendarIn("Europe/Berlin");
    pf::Calendar copy = berlin;
    copy.setTimeZone(pf::TimeZone::utc());
    EXPECT_EQ(berlin.timeZone().name(), "Europe/Berlin");
    // 23:00 UTC is already midnight of 2 January in Berlin, so the day tells the two zones apart.
    EXPECT_EQ(*berlin.components(utc(2024, 1, 1, 23)).day, 2);
    EXPECT_EQ(*copy.components(utc(2024, 1, 1, 23)).day, 1);
}

}  // namespace

namespace {

TEST(CalendarTest, NanosecondsAndTheEraTravelThroughComponents) {
    auto berlin = calendarIn("Europe/Berlin");
    // Half a second is exact in binary, so the round trip through nanoseconds can be compared for
    // equality.
    const pf::Date instant = utc(2021, 5, 17, 12, 37).dateByAddingTimeInterval(12.5);
    const auto parts = berlin.components(instant);
    EXPECT_EQ(parts.era, 1);
    EXPECT_EQ(parts.second, 12);
    EXPECT_EQ(parts.nanosecond, 500'000'000);
    EXPECT_EQ(berlin.date(parts), instant);

    pf::Calendar::Components bc;
    // Era 0 counts years backwards from year 1, so the year put in here is not the number
    // components() gives back.
    bc.era = 0;
    bc.year = 1;
    bc.month = 1;
    bc.day = 1;
    const auto firstBC = berlin.date(bc);
    ASSERT_TRUE(firstBC);
    EXPECT_EQ(berlin.components(*firstBC).year, 0);  // the proleptic year of 1 BC
    EXPECT_EQ(berlin.components(*firstBC).era, 0);

    pf::Calendar::Components step;
    step.nanosecond = 250'000'000;
    EXPECT_EQ(berlin.dateByAdding(step, instant), instant.dateByAddingTimeInterval(0.25));
}

}  // namespace
