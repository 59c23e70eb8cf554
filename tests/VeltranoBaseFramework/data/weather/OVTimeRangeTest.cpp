/*
 * Checks the instants that OVTimeRange derives from a pinned clock, a pair of day offsets or a
 * number of hours, and a time zone. Wherever a result depends on the current moment, the clock is
 * set first, because the factories take no date and read "today" from it. Expected values are
 * written in UTC, so a local midnight shows up as the UTC hour at which it falls. The remaining
 * tests cover validity, the dictionary and text forms, and calls from several threads at once.
 */
#include "VeltranoBaseFramework/data/weather/OVTimeRange.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "platform/foundation/Calendar.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestDates.h"

namespace {

using vbase::OVTimeRange;

using testsupport::utc;

// The lookup result is dereferenced unchecked, so pass only names the platform knows. Unknown
// names are tested through a location's setTimezone instead.
pf::TimeZone zone(const char* name) { return *pf::TimeZone::named(name); }

class OVTimeRangeTest : public ::testing::Test {
protected:
    void setNow(pf::Date now) { env_.clock().set(now); }

    testsupport::TestEnvironment env_;
};

TEST_F(OVTimeRangeTest, UTCDaysCountFromTodaysMidnight) {
    struct Case {
        const char* what;
        pf::Date now;
        int fromDay, toDay;
        pf::Date start, end;
    };
    // Both offsets count calendar days from today's midnight, and toDay names the midnight at
    // which the range ends. With 0 and 2 at 23:30 on 10 March, the range runs from 10 March 00:00
    // to 12 March 00:00. Offset 31 from 5 April gives 6 May, since April has 30 days.
    const Case cases[] = {
        {"late evening", utc(2026, 3, 10, 23, 30), 0, 2, utc(2026, 3, 10), utc(2026, 3, 12)},
        {"just after midnight", utc(2026, 3, 11, 0, 10), 0, 2, utc(2026, 3, 11), utc(2026, 3, 13)},
        {"yesterday", utc(2026, 3, 10, 12), -1, 0, utc(2026, 3, 9), utc(2026, 3, 10)},
        {"no length", utc(2026, 3, 10, 12), 0, 0, utc(2026, 3, 10), utc(2026, 3, 10)},
        {"past a 30-day month", utc(2026, 4, 5, 8), 31, 31, utc(2026, 5, 6), utc(2026, 5, 6)},
        {"into February", utc(2026, 1, 31, 8), 1, 29, utc(2026, 2, 1), utc(2026, 3, 1)},
        {"back from March", utc(2026, 3, 1, 8), -1, 0, utc(2026, 2, 28), utc(2026, 3, 1)},
        {"back from March, leap year", utc(2028, 3, 1, 8), -1, 0, utc(2028, 2, 29), utc(2028, 3, 1)},
        {"over the year's end", utc(2026, 12, 31, 8), 1, 15, utc(2027, 1, 1), utc(2027, 1, 15)},
    };
    for (const Case& c : cases) {
        setNow(c.now);
        const OVTimeRange range = OVTimeRange::utcTimeRangeFromDay(c.fromDay, c.toDay);
        EXPECT_EQ(range.startDtg(), c.start) << c.what;
        EXPECT_EQ(range.endDtg(), c.end) << c.what;
        // This holds for the "no length" row too: a range whose start equals its end counts as
        // valid.
        EXPECT_TRUE(range.isValid()) << c.what;
    }
}

TEST_F(OVTimeRangeTest, TodayIsTheDateInTheZoneAsked) {
    // 23:30 UTC is already half past midnight of the next day in Berlin.
    setNow(utc(2026, 3, 10, 23, 30));
    const OVTimeRange berlin = OVTimeRange::timeRangeFromDay(0, 1, zone("Europe/Berlin"));
    EXPECT_EQ(berlin.startDtg(), utc(2026, 3, 10, 23));
    EXPECT_EQ(berlin.endDtg(), utc(2026, 3, 11, 23));

    // At the same instant it is 19:30 on 10 March in New York, so today is still the 10th there.
    // Daylight time already applies, which puts its midnight at 04:00 UTC.
    const OVTimeRange newYork = OVTimeRange::timeRangeFromDay(0, 1, zone("America/New_York"));
    EXPECT_EQ(newYork.startDtg(), utc(2026, 3, 10, 4));
    EXPECT_EQ(newYork.endDtg(), utc(2026, 3, 11, 4));
}

TEST_F(OVTimeRangeTest, DaysAcrossDaylightSavingChangesKeepLocalMidnight) {
    struct Case {
        const char* what;
        pf::Date now;
        pf::Date start, end;
    };
    // Berlin moves between UTC+1 and UTC+2 on these days, so each midnight needs its own offset.
    // In spring the day runs from 23:00 to 22:00 UTC; adding a flat 24 hours to the start would
    // end it an hour late.
    const Case cases[] = {
        {"spring, a 23-hour day", utc(2026, 3, 29, 12), utc(2026, 3, 28, 23), utc(2026, 3, 29, 22)},
        {"autumn, a 25-hour day", utc(2026, 10, 25, 12), utc(2026, 10, 24, 22), utc(2026, 10, 25, 23)},
    };
    for (const Case& c : cases) {
        setNow(c.now);
        const OVTimeRange range = OVTimeRange::timeRangeFromDay(0, 1, zone("Europe/Berlin"));
        EXPECT_EQ(range.startDtg(), c.start) << c.what;
        EXPECT_EQ(range.endDtg(), c.end) << c.what;
    }
}

TEST_F(OVTimeRangeTest, AMidnightThatDaylightSavingSkipsStartsTheDayAnHourLater) {
    // Chile moves its clocks from 24:00 to 01:00 on the first Sunday of September.
    setNow(utc(2026, 9, 6, 15));
    const OVTimeRange range = OVTimeRange::timeRangeFromDay(0, 1, zone("America/Santiago"));
    EXPECT_EQ(range.startDtg(), utc(2026, 9, 6, 4));  // 01:00 at UTC−3
    EXPECT_EQ(range.endDtg(), utc(2026, 9, 7, 3));
}

TEST_F(OVTimeRangeTest, LocalDaysCarriedToUTCLandOnUTCMidnight) {
    struct Case {
        const char* what;
        const char* zone;
        pf::Date now;
        int fromDay, toDay;
        pf::Date start, end;
    };
    // The date is chosen in the local zone, then expressed as UTC midnight of that same date. At
    // 22:30 UTC on 10 June it is 00:30 on the 11th in Berlin, so the range starts at 11 June 00:00
    // UTC. Across the autumn change the two ends lie at different offsets, two hours and one hour,
    // and both must still land on midnight.
    const Case cases[] = {
        {"two hours east", "Europe/Berlin", utc(2026, 6, 10, 21, 30), 0, 14, utc(2026, 6, 10), utc(2026, 6, 24)},
        {"already tomorrow in Berlin", "Europe/Berlin", utc(2026, 6, 10, 22, 30), 0, 1, utc(2026, 6, 11),
         utc(2026, 6, 12)},
        {"daylight saving begins", "Europe/Berlin", utc(2026, 3, 29, 12), 0, 1, utc(2026, 3, 29), utc(2026, 3, 30)},
        {"daylight saving ends", "Europe/Berlin", utc(2026, 10, 25, 12), -1, 1, utc(2026, 10, 24),
         utc(2026, 10, 26)},
        {"west of Greenwich", "America/New_York", utc(2026, 6, 10, 2), 0, 2, utc(2026, 6, 9), utc(2026, 6, 11)},
    };
    for (const Case& c : cases) {
        setNow(c.now);
        const OVTimeRange range = OVTimeRange::localTimeRangeUsingTimeZoneOffsetFromDay(c.fromDay, c.toDay,
                                                                                        zone(c.zone));
        EXPECT_EQ(range.startDtg(), c.start) << c.what;
        EXPECT_EQ(range.endDtg(), c.end) << c.what;
    }
}

TEST_F(OVTimeRangeTest, LocationDaysUseTheLocationsZone) {
    setNow(utc(2026, 6, 10, 16));
    vbase::LocationResult tokyo;
    tokyo.setTimezone("Asia/Tokyo");
    // 16:00 UTC is 01:00 on 11 June in Tokyo, so today began there at 15:00 UTC on the 10th.
    const OVTimeRange range = OVTimeRange::localTimeRangeFromDay(0, 1, tokyo);
    EXPECT_EQ(range.startDtg(), utc(2026, 6, 10, 15));
    EXPECT_EQ(range.endDtg(), utc(2026, 6, 11, 15));

    // The test environment's default zone is Berlin.
    for (const char* unknown : {"Atlantis/Capital", ""}) {
        vbase::LocationResult nowhere;
        nowhere.setTimezone(unknown);
        EXPECT_EQ(OVTimeRange::localTimeRangeFromDay(0, 1, nowhere).startDtg(), utc(2026, 6, 9, 22)) << unknown;
    }
    // A location that was never given a zone falls back in the same way: 22:00 UTC on 9 June is
    // Berlin's midnight of the 10th.
    EXPECT_EQ(OVTimeRange::localTimeRangeFromDay(0, 1, vbase::LocationResult()).startDtg(), utc(2026, 6, 9, 22));
}

TEST_F(OVTimeRangeTest, FromNowToAnOffsetIgnoresTheZone) {
    const pf::Date now = utc(2026, 6, 10, 16, 5);
    setNow(now);
    for (const char* name : {"UTC", "Pacific/Kiritimati", "America/Los_Angeles"}) {
        // The start is the exact current time, not rounded to an hour or a day, and 18 hours make
        // 64800 seconds.
        const OVTimeRange range = OVTimeRange::timeRangeFromNowToOffset(18, zone(name));
        EXPECT_EQ(range.startDtg(), now) << name;
        EXPECT_EQ(range.endDtg(), now.dateByAddingTimeInterval(64800)) << name;
        EXPECT_TRUE(range.isValid()) << name;
    }
    // A negative offset is kept as it is: the ends are not swapped, and the range reports itself
    // invalid.
    const OVTimeRange backwards = OVTimeRange::timeRangeFromNowToOffset(-3, pf::TimeZone::utc());
    EXPECT_EQ(backwards.endDtg(), now.dateByAddingTimeInterval(-10800));
    EXPECT_FALSE(backwards.isValid());
}

TEST_F(OVTimeRangeTest, ValidityNeedsBothDatesInOrder) {
    OVTimeRange range;
    EXPECT_FALSE(range.isValid());
    range.setEndDtg(utc(2026, 1, 2));
    EXPECT_FALSE(range.isValid());
    range.setStartDtg(utc(2026, 1, 2));
    EXPECT_TRUE(range.isValid());
    range.setStartDtg(utc(2026, 1, 2, 0, 1));
    EXPECT_FALSE(range.isValid());
}

TEST_F(OVTimeRangeTest, DictionaryAndDescription) {
    const OVTimeRange range(utc(2026, 3, 10), utc(2026, 3, 12, 6, 30));
    // Dates are compared as stored values. An unset date is left out of the dictionary altogether,
    // while the description prints it as (null).
    EXPECT_EQ(range.asDict(), (pf::Dictionary{{"startDtg", utc(2026, 3, 10)}, {"endDtg", utc(2026, 3, 12, 6, 30)}}));
    EXPECT_EQ(range.description(), "2026-03-10 00:00:00 +0000 - 2026-03-12 06:30:00 +0000");

    OVTimeRange half;
    half.setEndDtg(utc(2026, 3, 12));
    EXPECT_EQ(half.asDict(), (pf::Dictionary{{"endDtg", utc(2026, 3, 12)}}));
    EXPECT_EQ(half.description(), "(null) - 2026-03-12 00:00:00 +0000");
}

TEST_F(OVTimeRangeTest, ConcurrentCallersInOtherZonesDoNotDisturbEachOther) {
    // At this moment Berlin and Tokyo are already on 11 June while UTC and New York are on the
    // 10th, so the four expected ranges all differ and a zone leaking between threads would show.
    setNow(utc(2026, 6, 10, 23, 30));
    const char* names[] = {"UTC", "Europe/Berlin", "Asia/Tokyo", "America/New_York"};
    std::vector<OVTimeRange> expected;
    for (const char* name : names) {
        expected.push_back(OVTimeRange::timeRangeFromDay(-1, 3, zone(name)));
    }
    // Every thread writes only its own element, so no lock is needed; the totals are read after
    // all threads have been joined.
    std::vector<int> mismatches(std::size(names), 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        threads.emplace_back([&, i] {
            const pf::TimeZone mine = zone(names[i]);
            for (int n = 0; n < 200; ++n) {
                const OVTimeRange range = OVTimeRange::timeRangeFromDay(-1, 3, mine);
                mismatches[i] += range.startDtg() != expected[i].startDtg() || range.endDtg() != expected[i].endDtg();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(mismatches[i], 0) << names[i];
    }
}

}  // namespace
