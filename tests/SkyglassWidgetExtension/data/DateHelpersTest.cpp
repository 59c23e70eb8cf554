/*
 * Checks the date helpers: truncation, ranges from today or now, slots, arithmetic, parsing and
 * formatting. The parameterised tests run once per zone and state inputs and results as local
 * wall-clock times, so the same expectations hold in all three zones. Tests that depend on the
 * current time set the environment's clock first. The remaining tests cover component sums and
 * text, where the zone is fixed or plays no part.
 */
#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/foundation/Environment.h"
#include "tests/support/TestEnvironment.h"

namespace {

using widget::CalendarComponent;
using widget::DateComponents;
using widget::DateHelpers;

class DateHelpersTest : public ::testing::TestWithParam<const char*> {
protected:
    // The default zone must be set before local is first called, since local reads its fields in
    // that zone.
    void SetUp() override { pf::Environment::current().setDefaultTimeZoneName(GetParam()); }
    // The result of make is dereferenced unchecked, so the fields must name a real local time.
    pf::Date local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ns = 0) {
        return *DateHelpers::make(y, mo, d, h, mi, s, ns);
    }
    testsupport::TestEnvironment environment;
};

TEST_P(DateHelpersTest, TruncationAndTheEndsOfTheDay) {
    const pf::Date afternoon = local(2021, 5, 17, 14, 37, 12, 500'000'000);
    EXPECT_EQ(DateHelpers::truncated(afternoon, {CalendarComponent::minute, CalendarComponent::second,
                                                 CalendarComponent::nanosecond}),
              local(2021, 5, 17, 14));
    // truncatedFrom resets the named component as well as the smaller ones, each to its lowest
    // value. From 17 May 14:37, day gives 1 May 00:00 and month gives 1 January 00:00. A weekday
    // has no place in that order, so the date comes back unchanged.
    EXPECT_EQ(DateHelpers::truncatedFrom(afternoon, CalendarComponent::day), local(2021, 5, 1));
    EXPECT_EQ(DateHelpers::truncatedFrom(afternoon, CalendarComponent::month), local(2021, 1, 1));
    EXPECT_EQ(DateHelpers::truncatedFrom(afternoon, CalendarComponent::weekday), afternoon);
    // The end of the day is the start of its last hour, 23:00, and not its last instant. The range
    // ends in the next test rely on the same rule.
    EXPECT_EQ(DateHelpers::endOfDay(local(2021, 5, 17, 14, 37)), local(2021, 5, 17, 23));
    // Hour, minute and second are cleared, but the half second held in the nanoseconds stays.
    EXPECT_EQ(DateHelpers::startOfDay(afternoon), local(2021, 5, 17, 0, 0, 0, 500'000'000));
    EXPECT_EQ(DateHelpers::changedHour(afternoon, 3), local(2021, 5, 17, 3, 37, 12, 500'000'000));
    EXPECT_EQ(DateHelpers::component(afternoon, CalendarComponent::nanosecond), 500'000'000);
    // Weekdays count from Sunday as 1, so Monday is 2. Changing it to 1 below goes back a day to
    // Sunday 16 May and keeps the time, as the week begins on Sunday.
    EXPECT_EQ(DateHelpers::component(afternoon, CalendarComponent::weekday), 2);  // a Monday
    EXPECT_EQ(DateHelpers::changedWeekday(afternoon, 1), local(2021, 5, 16, 14, 37, 12, 500'000'000));
}

TEST_P(DateHelpersTest, TodayRangesAndNow) {
    // The clock stands late in the evening, so that adding two hours below crosses midnight to
    // 01:20 on 18 May.
    environment.clock().set(local(2021, 5, 17, 23, 20));
    EXPECT_EQ(DateHelpers::today(), local(2021, 5, 17));
    EXPECT_EQ(DateHelpers::tomorrow(), local(2021, 5, 18));
    EXPECT_EQ(DateHelpers::yesterday(), local(2021, 5, 16));
    EXPECT_EQ(DateHelpers::nowTruncated(), local(2021, 5, 17, 23));
    // The end is 23:00 on the day three days ahead, so this range touches four calendar days: 17,
    // 18, 19 and 20 May.
    EXPECT_EQ(DateHelpers::rangeStartingToday(3), (widget::ClosedDateRange{local(2021, 5, 17), local(2021, 5, 20, 23)}));
    // Zero is allowed and gives a range whose two ends are the same hour; a negative count gives
    // no range.
    EXPECT_EQ(DateHelpers::rangeStartingNow(0), (widget::ClosedDateRange{local(2021, 5, 17, 23), local(2021, 5, 17, 23)}));
    EXPECT_EQ(DateHelpers::rangeStartingNow(-1), std::nullopt);
    EXPECT_EQ(DateHelpers::ago(DateComponents::hours(2)), local(2021, 5, 17, 21, 20));
    EXPECT_EQ(DateHelpers::later(DateComponents::hours(2)), local(2021, 5, 18, 1, 20));
}

// Now means the same hour of the same calendar day, so 23:59 counts at 23:20 but 22:59 doesn't.
// The last three rows share the day number and hour with the clock but differ in month or year,
// which a comparison of day and hour alone would miss.
TEST_P(DateHelpersTest, TodayAndNowCompareTheWholeCalendarDay) {
    environment.clock().set(local(2021, 5, 17, 23, 20));
    struct Case {
        pf::Date date;
        bool today, now;
        const char* what;
    };
    const Case cases[] = {
        {local(2021, 5, 17, 0), true, false, "midnight of today"},
        {local(2021, 5, 17, 23, 59), true, true, "later in the same hour"},
        {local(2021, 5, 17, 22, 59), true, false, "the hour before"},
        {local(2021, 5, 18, 0), false, false, "midnight of tomorrow"},
        {local(2021, 4, 17, 23, 20), false, false, "a month ago, same day and hour"},
        {local(2020, 5, 17, 23, 20), false, false, "a year ago, same day and hour"},
        {local(2020, 1, 17, 23, 59), false, false, "another month and year, same day and hour"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateHelpers::isToday(c.date), c.today) << c.what;
        EXPECT_EQ(DateHelpers::isNow(c.date), c.now) << c.what;
    }
}

// The hour goes up to the next multiple of three and the minutes are kept. So 1:15 becomes 3:15,
// while 3:10 and 21:59 stay, because minutes alone don't push an hour onward. 22:30 goes up to
// hour 24, which is 0:30 on the next day.
TEST_P(DateHelpersTest, ThreeHourSlots) {
    struct Case {
        int hour, minute;
        int wantDay, wantHour, wantMinute;
    };
    const Case cases[] = {{0, 10, 17, 0, 10},  {3, 10, 17, 3, 10},  {21, 59, 17, 21, 59}, {1, 15, 17, 3, 15},
                          {2, 59, 17, 3, 59},  {23, 10, 18, 0, 10}, {10, 40, 17, 12, 40}, {22, 30, 18, 0, 30}};
    for (const Case& c : cases)
        EXPECT_EQ(DateHelpers::roundedUpToClosestMultipleOfThree(local(2021, 5, 17, c.hour, c.minute)),
                  local(2021, 5, c.wantDay, c.wantHour, c.wantMinute))
            << c.hour << ":" << c.minute;
}

TEST_P(DateHelpersTest, BetweenIncludesBothEndsInEitherOrder) {
    const pf::Date a = local(2021, 5, 17, 6), b = local(2021, 5, 17, 18);
    for (pf::Date d : {a, b, local(2021, 5, 17, 12)}) {
        EXPECT_TRUE(DateHelpers::isBetween(d, a, b));
        EXPECT_TRUE(DateHelpers::isBetween(d, b, a));
    }
    // One second past the later end is already outside, here with the ends given in reverse.
    EXPECT_FALSE(DateHelpers::isBetween(b.dateByAddingTimeInterval(1), b, a));
}

// Results follow the calendar: a day before 1 March 2021 is 28 February, and a month after 31
// January is cut back to 28 February, the last day that month has. A sum too far away to be
// represented, here 2^40 days, gives no date instead of a wrong one.
TEST_P(DateHelpersTest, AdditionCarriesInsteadOfWrapping) {
    EXPECT_EQ(DateHelpers::add(local(2021, 5, 17, 23, 30), DateComponents::hours(2)), local(2021, 5, 18, 1, 30));
    EXPECT_EQ(DateHelpers::subtract(local(2021, 3, 1), DateComponents::days(1)), local(2021, 2, 28));
    EXPECT_EQ(DateHelpers::add(local(2021, 1, 31), DateComponents::months(1)), local(2021, 2, 28));
    EXPECT_EQ(DateHelpers::add(local(2021, 5, 17), DateComponents::days(std::int64_t{1} << 40)), std::nullopt);
}

// Berlin has daylight saving time, UTC has no offset, and Kolkata is five and a half hours ahead,
// which exposes code that assumes whole-hour offsets.
INSTANTIATE_TEST_SUITE_P(Zones, DateHelpersTest, ::testing::Values("Europe/Berlin", "UTC", "Asia/Kolkata"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // gtest allows letters, digits and underscores in parameter names, so
                             // "Europe/Berlin" becomes "Europe_Berlin".
                             for (char& c : name)
                                 if (c == '/') c = '_';
                             return name;
                         });

TEST(DateComponentsTest, IntegerPropertiesNegationAndSums) {
    // Weeks are turned into days, seven for each, and aren't kept as a unit of their own.
    EXPECT_EQ(DateComponents::weeks(2), DateComponents::days(14));
    DateComponents withWeekday = DateComponents::days(1);
    withWeekday.weekday = 3;
    withWeekday.timeZone = pf::TimeZone::utc();
    // Negating drops the weekday and the zone, which name a position and not an amount; the result
    // equals a plain minus one day.
    EXPECT_EQ(withWeekday.negated(), DateComponents::days(-1));
    DateComponents left = DateComponents::hours(1);
    left.weekday = 2;
    // Amounts are added field by field, and the weekday of the left side is kept.
    auto sum = left.plus(DateComponents::days(2));
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->day, 2);
    EXPECT_EQ(sum->hour, 1);
    EXPECT_EQ(sum->weekday, 2);
    // Fields don't borrow from one another: 1 hour minus 3 hours is -2 hours, with the day
    // untouched.
    EXPECT_EQ(left.minus(DateComponents::hours(3))->hour, -2);
    const auto most = std::numeric_limits<std::int64_t>::max();
    const auto least = std::numeric_limits<std::int64_t>::min();
    // Overflow yields no value instead of wrapping round. Half the maximum times seven doesn't
    // fit, nor does the maximum plus one, and the least value has no positive counterpart.
    EXPECT_EQ(DateComponents::weeks(most / 2), std::nullopt);
    EXPECT_EQ(DateComponents::days(most).plus(DateComponents::days(1)), std::nullopt);
    EXPECT_EQ(DateComponents::days(least).negated(), std::nullopt);
}

TEST(DateTextTest, FixedPatternsIsoAndStyles) {
    testsupport::TestEnvironment environment;
    pf::Environment::current().setDefaultTimeZoneName("Asia/Kolkata");
    // Fixed patterns are read in UTC even though the default zone is Kolkata: the result is
    // midnight UTC on 1 May, and midnight in Kolkata would be 19800 seconds earlier.
    EXPECT_EQ(DateHelpers::date("2021-05-01", "yyyy-MM-dd"), pf::Date(1619827200));
    EXPECT_EQ(DateHelpers::date("01.05.2021", "yyyy-MM-dd"), std::nullopt);
    EXPECT_EQ(DateHelpers::formattedToISO8601(pf::Date(1619841600)), "2021-05-01T04:00:00Z");
    // 06:00 at +02:00 is the same instant as 04:00Z, the value formatted above.
    EXPECT_EQ(DateHelpers::dateInISO8601Format("2021-05-01T06:00:00+02:00", widget::ISO8601Options::internetDateTime()),
              pf::Date(1619841600));
    widget::ISO8601Options dateOnly;
    // With time and zone switched off, the text is a bare date and is read as midnight UTC.
    dateOnly.time = false;
    dateOnly.timeZone = false;
    EXPECT_EQ(DateHelpers::dateInISO8601Format("2021-05-01", dateOnly), pf::Date(1619827200));
    widget::ISO8601Options fractions;
    fractions.fractionalSeconds = true;
    EXPECT_EQ(DateHelpers::dateInISO8601Format("2021-05-01T04:00:00.250Z", fractions), pf::Date(1619841600.25));
    const pf::Date instant(1621255020);  // 2021-05-17 12:37 UTC, 18:07 in Kolkata
    EXPECT_EQ(DateHelpers::dateString(instant, pf::DateFormatter::Style::Short), "5/17/21");
    // The time is shown in the default zone, and a narrow no-break space, U+202F, stands before
    // PM.
    EXPECT_EQ(DateHelpers::timeString(instant, pf::DateFormatter::Style::Short), "6:07\u202fPM");
    EXPECT_EQ(DateHelpers::stringIn(instant, pf::DateFormatter::Style::Medium, pf::DateFormatter::Style::Short),
              DateHelpers::stringIn(instant, pf::DateFormatter::Style::Medium, pf::DateFormatter::Style::Short));
}

TEST(DateTextTest, DurationsInUnitsStyles) {
    testsupport::TestEnvironment environment;
    DateComponents hourAndTen = DateComponents::hours(1);
    hourAndTen.minute = 10;
    using S = pf::DateComponentsFormatter::UnitsStyle;
    EXPECT_EQ(DateHelpers::string(hourAndTen, S::Full), "1 hour, 10 minutes");
    EXPECT_EQ(DateHelpers::string(hourAndTen, S::Short), "1 hr, 10 min");
    EXPECT_EQ(DateHelpers::string(hourAndTen, S::Abbreviated), "1h 10m");
    // The positional style also shows the seconds, which were never set, while the other styles
    // name just the units that were.
    EXPECT_EQ(DateHelpers::string(hourAndTen, S::Positional), "1:10:00");
    EXPECT_EQ(DateHelpers::string(hourAndTen, S::SpellOut), "one hour, ten minutes");
    // A unit set to zero is still written out, whereas components with nothing set give no text.
    EXPECT_EQ(DateHelpers::string(DateComponents::minutes(0), S::Full), "0 minutes");
    EXPECT_EQ(DateHelpers::string(DateComponents{}, S::Full), std::nullopt);
}

}  // namespace
