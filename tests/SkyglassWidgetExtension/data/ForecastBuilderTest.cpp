/*
 * Checks how the forecast builder turns search records and sun records into the current moment, an
 * hourly list and a daily list. A test first places the device in a zone at a wall time, then
 * fills an answer maker with records, builds from its response and compares the result. Zone and
 * clock are shared state that date making and the builder both read, so they have to be set before
 * dates or answers are made. Record values are mostly derived from a running index, so an expected
 * number shows which record it was taken from.
 */
#include "SkyglassWidgetExtension/data/builder/ForecastBuilder.h"

#include <gtest/gtest.h>

#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "platform/foundation/Environment.h"
#include "tests/SkyglassWidgetExtension/data/AnswerMaker.h"
#include "tests/support/TestEnvironment.h"

namespace {

using widget::DateHelpers;
using widget::ForecastBuilder;
using widget::StringPlaceholder;
using widgettest::AnswerMaker;

constexpr double kHour = 3600;

// Holds the virtual environment for one test and the helpers that make dates and records in its
// zone. Call at() before the other helpers, since they read the device's zone at the moment they
// are called.
class ForecastBuilderTest : public ::testing::Test {
protected:
    // Puts the device in `zone` and the clock at that zone's wall time.
    void at(const char* zone, int year, int month, int day, int hour, int minute = 0) {
        // The zone goes first: make() reads its numbers as wall time in the default zone, so
        // setting the clock before it would give the instant of the previous zone.
        pf::Environment::current().setDefaultTimeZoneName(zone);
        environment.clock().set(*DateHelpers::make(year, month, day, hour, minute));
    }
    // Wall time in the zone that is current now, so a date made before a later at() keeps its old
    // instant. The result of make() is dereferenced unchecked, so pass numbers that name a real
    // date.
    pf::Date local(int year, int month, int day, int hour, int minute = 0) {
        return *DateHelpers::make(year, month, day, hour, minute);
    }
    // Takes the default zone at the time of the call, hence after at().
    AnswerMaker maker() { return AnswerMaker(pf::TimeZone::defaultTimeZone()); }

    // Point and one-hour records at every full hour for `hours` from `from`; values follow the hour.
    void hourly(AnswerMaker& answer, pf::Date from, int hours) {
        // Steps by real hours, not wall-clock hours, so the list has no gap or double entry across
        // a clock change. Record i carries temperature i, code i % 40 and cover i % 9, which keeps
        // codes and octas within small ranges while the temperature still names the index. Record
        // 41, for example, has temperature 41, code 1 and cover 5.
        for (int i = 0; i < hours; ++i) {
            const pf::Date t = from.dateByAddingTimeInterval(i * kHour);
            answer.add("PT0S", t, 0,
                       "\"airTemperatureInCelsius\":" + std::to_string(i) + ",\"weatherCode\":" + std::to_string(i % 40) +
                           ",\"effectiveCloudCoverInOcta\":" + std::to_string(i % 9));
            // The chance of rain repeats after 100 records, so it stays below 100 percent; the
            // temperature does not wrap.
            answer.add("PT1H", t, 1, "\"precipitationProbabilityInPercent\":" + std::to_string(i % 100));
        }
    }
    // Whole days from local midnight of `firstDay` on, with halves at `dayClock`/`nightClock`.
    void days(AnswerMaker& answer, int year, int month, int firstDay, int count, int dayHour = 6, int dayMinute = 0) {
        // Day d gets one whole-day record and two halves. The numbers tell them apart: sunshine
        // 100 + d sits on the whole day, the maximum 10 + d on the first half and the minimum -d
        // on the second. For d = 2 that is 102 minutes, 12 degrees and -2 degrees.
        for (int d = 0; d < count; ++d) {
            // Each midnight is made from calendar numbers instead of adding 24 hours, so it stays
            // at 00:00 when a day in between has 23 or 25 hours.
            const pf::Date midnight = local(year, month, firstDay + d, 0);
            answer.add("PT24H", midnight, 24, "\"sunshineDurationInMinutes\":" + std::to_string(100 + d));
            answer.add("PT12H", local(year, month, firstDay + d, dayHour, dayMinute), 12,
                       "\"maxAirTemperatureInCelsius\":" + std::to_string(10 + d) +
                           ",\"weatherCode\":" + std::to_string(d) + ",\"precipitationProbabilityInPercent\":40");
            // The second half starts twelve hours later on the clock with the same minutes, 18:00
            // by default or 18:30 for a day half at 6:30. It has no weather code and no chance of
            // rain, so those of a day can come from the first half alone.
            answer.add("PT12H", local(year, month, firstDay + d, dayHour + 12, dayMinute), 12,
                       "\"minAirTemperatureInCelsius\":" + std::to_string(-d));
        }
    }

    testsupport::TestEnvironment environment;
};

// A moment needs a point record and a one-hour record that both start at it. The builder joins the
// two, scales percentages to fractions and puts a placeholder where a reading is absent.
TEST_F(ForecastBuilderTest, NowCastTakesTheRecordsStartingExactlyThen) {
    at("Europe/Berlin", 2026, 1, 15, 10, 20);
    AnswerMaker answer = maker();
    const pf::Date ten = local(2026, 1, 15, 10);
    answer.add("PT0S", ten, 0,
               R"("airTemperatureInCelsius":3.5,"weatherCode":0,"effectiveCloudCoverInPercent":75,)"
               R"("effectiveCloudCoverInOcta":6,"windDirectionInDegree":240,"windSpeedInKilometerPerHour":14.8)");
    // A second point record for the same instant; the expected 3.5 degrees show that the first one
    // in the list wins.
    answer.add("PT0S", ten, 0, R"("airTemperatureInCelsius":99)");
    answer.add("PT1H", ten, 1, R"("precipitationAmountInMillimeter":0.4,"precipitationProbabilityInPercent":20)");
    // Gives 11:00 a point record but no one-hour record, which is what makes the lookup for 11:00
    // fail below.
    answer.add("PT0S", local(2026, 1, 15, 11), 0);
    const ForecastBuilder builder(answer.response(), {});

    const auto now = builder.nowCast(ten);
    ASSERT_TRUE(now.isSuccess());
    EXPECT_EQ(now.value()->airTemperature, widget::TemperatureValue::left({3.5, pf::UnitTemperature::celsius()}));
    // Codes come out raised by 8, so the feed's 0 becomes 8. The other tests here rely on the same
    // shift.
    EXPECT_EQ(now.value()->weatherCode, widget::IntegerValue::left(8));
    // The cover is taken from the percentage, 75 / 100, and not from the octas, which the record
    // also carries.
    EXPECT_EQ(now.value()->effectiveCloudCover, widget::DoubleValue::left(0.75));
    // The number of millimetres is kept and labelled millilitres; nothing is converted.
    EXPECT_EQ(now.value()->precipitationAmount, widget::VolumeValue::left({0.4, pf::UnitVolume::milliliters()}));
    EXPECT_EQ(now.value()->precipitationProbability, widget::DoubleValue::left(0.2));
    EXPECT_EQ(now.value()->feelsLikeTemperature, widget::TemperatureValue::right(StringPlaceholder::symbol()));
    EXPECT_EQ(now.value()->sunshineDuration, widget::DurationValue::right(StringPlaceholder::symbol()));
    EXPECT_EQ(now.value()->windSpeed, widget::SpeedValue::left({14.8, pf::UnitSpeed::kilometersPerHour()}));
    EXPECT_TRUE(now.value()->isNight);  // no sun records: every moment is night
    EXPECT_EQ(now.value()->from, ten);

    // 10:30 fails because no record starts then: the builder does not fall back to the hour around
    // it. 11:00 fails because one of its two records is missing.
    for (pf::Date missing : {ten.dateByAddingTimeInterval(1800), local(2026, 1, 15, 11)}) {
        const auto failed = builder.nowCast(missing);
        ASSERT_TRUE(failed.isFailure());
        EXPECT_EQ(failed.error()->reason, "Not data for the given date");
    }
}

// Night is asked of the sun records as a whole: one record whose span holds the moment is enough
// to make it day.
TEST_F(ForecastBuilderTest, NightIsWhereNoSunRecordHoldsDaylight) {
    at("Europe/Berlin", 2026, 1, 15, 10);
    const pf::Date rise = local(2026, 1, 15, 6, 12), set = local(2026, 1, 15, 18, 40);
    const ForecastBuilder oneDay({}, {widgettest::sun(rise, set)});
    // Both ends of the span belong to the day, so the moments of sunrise and sunset are not night,
    // while a minute outside either is.
    EXPECT_FALSE(oneDay.isNight(rise));
    EXPECT_FALSE(oneDay.isNight(set));
    EXPECT_TRUE(oneDay.isNight(set.dateByAddingTimeInterval(60)));
    EXPECT_TRUE(oneDay.isNight(rise.dateByAddingTimeInterval(-60)));
    // The second record has a sunrise and no sunset. It keeps 21:40 in daylight although the first
    // record ended at 18:40, so an absent end does not close the day.
    const ForecastBuilder polar({}, {widgettest::sun(rise, set), widgettest::sun(rise, std::nullopt)});
    EXPECT_FALSE(polar.isNight(set.dateByAddingTimeInterval(3 * kHour)));
    EXPECT_TRUE(ForecastBuilder({}, {}).isNight(rise));
}

// The list starts at the full hour that holds the clock's time, 10:00 for 10:20, and runs to the
// same hour of the next day with both ends included.
TEST_F(ForecastBuilderTest, TwentyFourHoursGivesTwentyFiveHoursFromTheCurrentOne) {
    at("Europe/Berlin", 2026, 1, 15, 10, 20);
    AnswerMaker answer = maker();
    // Begins two hours before the current one, so that taking the list from its first record would
    // be noticed; 40 records reach past the end of the window.
    const pf::Date start = local(2026, 1, 15, 8);
    hourly(answer, start, 40);
    const ForecastBuilder builder(answer.response(), {});
    const auto hours = builder.twentyFourHours();
    ASSERT_EQ(hours.size(), 25u);
    EXPECT_EQ(hours.front().from, local(2026, 1, 15, 10));
    EXPECT_EQ(hours.back().from, local(2026, 1, 16, 10));
    // Hour i starts at record index i + 2: its temperature from there, its code and cover one later.
    EXPECT_EQ(hours[0].airTemperature, widget::TemperatureValue::left({2, pf::UnitTemperature::celsius()}));
    // Record 3 has code 3, and the shift of 8 makes it 11.
    EXPECT_EQ(hours[0].weatherCode, widget::IntegerValue::left(3 + 8));
    EXPECT_EQ(hours[0].cloudCoverInOcta, widget::DoubleValue::left(3));
    // The chance of rain is not moved by an hour as code and cover are: it comes from the one-hour
    // record at index 2, 2 percent.
    EXPECT_EQ(hours[0].precipitationProbability, widget::DoubleValue::left(0.02));
    for (const auto& hour : hours) EXPECT_FALSE(hour.until);
}

// The window ends at the same wall time tomorrow, not after a fixed number of hours. On the night
// to 29 March one hour is skipped, so the count differs from that of an ordinary day.
TEST_F(ForecastBuilderTest, TwentyFourHoursAcrossTheSpringChangeFollowsTheCalendarDay) {
    at("Europe/Berlin", 2026, 3, 28, 12);
    AnswerMaker answer = maker();
    hourly(answer, local(2026, 3, 28, 0), 60);
    const auto hours = ForecastBuilder(answer.response(), {}).twentyFourHours();
    // 12:00 CET to 13:00 CEST of the next day is 24 real hours: the day had 23.
    ASSERT_EQ(hours.size(), 24u);
    // The last start is 23 real hours after the first, and counting both ends gives 24 entries.
    EXPECT_EQ(hours.back().from, local(2026, 3, 29, 12));
}

// Covers lists too short to fill the window. An hour appears where its point record and its
// one-hour record are both there, so the result shrinks and can be empty without an error.
TEST_F(ForecastBuilderTest, TwentyFourHoursWithFewRecords) {
    at("Europe/Berlin", 2026, 1, 15, 10);
    const pf::Date ten = local(2026, 1, 15, 10);
    {
        AnswerMaker answer = maker();
        answer.add("PT0S", ten, 0, R"("airTemperatureInCelsius":5,"weatherCode":2,"effectiveCloudCoverInOcta":4)");
        answer.add("PT1H", ten, 1);
        const auto hours = ForecastBuilder(answer.response(), {}).twentyFourHours();
        ASSERT_EQ(hours.size(), 1u);
        EXPECT_EQ(hours[0].airTemperature, widget::TemperatureValue::left({5, pf::UnitTemperature::celsius()}));
        // No later record exists to take the code from, so the hour falls back to its own: 2 + 8 =
        // 10.
        EXPECT_EQ(hours[0].weatherCode, widget::IntegerValue::left(10));
    }
    {
        // Two one-hour records but a single point record: the second hour has nothing to pair with
        // and is left out.
        AnswerMaker answer = maker();
        answer.add("PT0S", ten, 0);
        answer.add("PT1H", ten, 1);
        answer.add("PT1H", ten.dateByAddingTimeInterval(kHour), 1);
        EXPECT_EQ(ForecastBuilder(answer.response(), {}).twentyFourHours().size(), 1u);
    }
    {
        // The one-hour record is for 10:00 and the point record for 9:00. Neither is paired with
        // the other merely because it stands first in its list.
        AnswerMaker answer = maker();
        answer.add("PT1H", ten, 1);
        answer.add("PT0S", ten.dateByAddingTimeInterval(-kHour), 0);
        EXPECT_TRUE(ForecastBuilder(answer.response(), {}).twentyFourHours().empty());
    }
}

// The argument counts the days after today, so 3 gives four entries. Readings of a day are
// gathered from its whole-day record and its two halves.
TEST_F(ForecastBuilderTest, DailyCastGivesTodayAndTheNextDays) {
    at("Europe/Berlin", 2026, 1, 15, 10, 20);
    AnswerMaker answer = maker();
    // Starts a day before today, so today is d = 1. That gives the maximum 11, minimum -1,
    // sunshine 101 and code 1 + 8 = 9 expected below; yesterday's record would give 10, 0, 100 and
    // 8.
    days(answer, 2026, 1, 14, 6);
    const ForecastBuilder builder(answer.response(), {});
    const auto daily = builder.dailyCast(3);
    ASSERT_TRUE(daily.isSuccess());
    ASSERT_EQ(daily.value()->size(), 4u);
    const widget::Daily& first = daily.value()->front();
    EXPECT_EQ(first.from, local(2026, 1, 15, 0));
    EXPECT_EQ(first.timeZone.secondsFromGMT(first.from), 3600);
    EXPECT_EQ(first.airTemperature.max, widget::TemperatureValue::left({11, pf::UnitTemperature::celsius()}));
    EXPECT_EQ(first.airTemperature.min, widget::TemperatureValue::left({-1, pf::UnitTemperature::celsius()}));
    EXPECT_EQ(first.weatherCode, widget::IntegerValue::left(9));
    EXPECT_EQ(first.sunshineDuration, widget::DurationValue::left({101, pf::UnitDuration::minutes()}));
    EXPECT_EQ(first.precipitationProbability, widget::DoubleValue::left(0.4));
    EXPECT_EQ(first.precipitationFormatted(), "40%");
    EXPECT_TRUE(first.isNewDay());
    // Zero is a valid request and means today alone, while a negative count is a failure and not
    // an empty list.
    ASSERT_EQ(builder.dailyCast(0).value()->size(), 1u);
    EXPECT_TRUE(builder.dailyCast(-1).isFailure());
}

// The halves start at 6:30 and 18:30 here, so the pairing must not depend on a start at the full
// hour.
TEST_F(ForecastBuilderTest, DailyCastPairsHalfHourHalvesAlike) {
    at("Asia/Kolkata", 2026, 1, 15, 10);
    AnswerMaker answer = maker();
    days(answer, 2026, 1, 15, 4, 6, 30);
    const auto daily = ForecastBuilder(answer.response(), {}).dailyCast(3);
    ASSERT_EQ(daily.value()->size(), 4u);
    EXPECT_EQ(daily.value()->at(1).airTemperature.max, widget::TemperatureValue::left({11, pf::UnitTemperature::celsius()}));
    // 19800 seconds are five and a half hours, the offset of the device's zone.
    EXPECT_EQ(daily.value()->at(1).timeZone.secondsFromGMT(pf::Date(0)), 19800);
}

// A day whose whole-day record or one half is missing is left out; the others keep their own.
TEST_F(ForecastBuilderTest, DailyCastDropsADayThatLacksARecord) {
    at("Europe/Berlin", 2026, 1, 15, 10);
    struct Case {
        const char* name;
        // Returns true for the one record that this case leaves out of the answer.
        std::function<bool(const std::string&, pf::Date)> skip;
    };
    // The second of the four days, so the gap lies inside the list and the days after it would be
    // shifted if records were matched by position.
    const pf::Date second = local(2026, 1, 16, 0);
    const Case cases[] = {
        {"whole day", [second](const std::string& period, pf::Date from) { return period == "PT24H" && from == second; }},
        {"night half", [this](const std::string& period, pf::Date from) {
             return period == "PT12H" && from == local(2026, 1, 16, 18);
         }},
    };
    for (const Case& c : cases) {
        AnswerMaker answer = maker();
        for (int d = 0; d < 4; ++d) {
            const pf::Date midnight = local(2026, 1, 15 + d, 0);
            if (!c.skip("PT24H", midnight)) answer.add("PT24H", midnight, 24, "\"sunshineDurationInMinutes\":" + std::to_string(d));
            // Both halves carry the maximum d and the minimum -d, so a value taken from another
            // day is noticed whichever half it came from.
            for (int hour : {6, 18}) {
                const pf::Date half = local(2026, 1, 15 + d, hour);
                if (!c.skip("PT12H", half))
                    answer.add("PT12H", half, 12, "\"maxAirTemperatureInCelsius\":" + std::to_string(d) +
                                                      ",\"minAirTemperatureInCelsius\":" + std::to_string(-d));
            }
        }
        const auto daily = ForecastBuilder(answer.response(), {}).dailyCast(3);
        // One day fewer, but still a success. Entry 1 is now 17 January with d = 2, and its
        // sunshine 2 and minimum -2 show that it was not given the readings of the 16th.
        ASSERT_EQ(daily.value()->size(), 3u) << c.name;
        EXPECT_EQ(daily.value()->at(1).from, local(2026, 1, 17, 0)) << c.name;
        EXPECT_EQ(daily.value()->at(1).sunshineDuration, widget::DurationValue::left({2, pf::UnitDuration::minutes()}));
        EXPECT_EQ(daily.value()->at(1).airTemperature.min, widget::TemperatureValue::left({-2, pf::UnitTemperature::celsius()}));
    }
}

// The offset of a zone six hours from UTC reads "06:00" too; only the clock after "T" decides.
TEST_F(ForecastBuilderTest, DailyCastReadsTheClockNotTheOffsetInSixHourZones) {
    // One zone lies six hours ahead of UTC and one six hours behind. A night half such as
    // 18:00:00+06:00 holds the text 06:00 in its offset; searching the whole text would take it
    // for the day half and mix up maximum and minimum.
    for (const char* zone : {"Asia/Dhaka", "America/Regina"}) {
        at(zone, 2026, 1, 15, 10);
        AnswerMaker answer = maker();
        days(answer, 2026, 1, 15, 4);
        const auto daily = ForecastBuilder(answer.response(), {}).dailyCast(3);
        ASSERT_EQ(daily.value()->size(), 4u) << zone;
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ(daily.value()->at(d).airTemperature.max,
                      widget::TemperatureValue::left({10.0 + d, pf::UnitTemperature::celsius()}))
                << zone;
            EXPECT_EQ(daily.value()->at(d).airTemperature.min,
                      widget::TemperatureValue::left({-1.0 * d, pf::UnitTemperature::celsius()}))
                << zone;
        }
    }
}

// Berlin leaves summer time on 25 October 2026, so the four days span two offsets.
TEST_F(ForecastBuilderTest, DailyCastAcrossTheAutumnChangeKeepsEachDaysOwnOffset) {
    at("Europe/Berlin", 2026, 10, 24, 10);
    AnswerMaker answer = maker();
    days(answer, 2026, 10, 24, 4);
    const auto daily = ForecastBuilder(answer.response(), {}).dailyCast(3);
    ASSERT_EQ(daily.value()->size(), 4u);
    // Asked at the epoch, when Berlin was one hour ahead, the first day still answers two hours.
    // The zone of a day is therefore a fixed offset, not the device's zone with its rules.
    EXPECT_EQ(daily.value()->at(0).timeZone.secondsFromGMT(pf::Date(0)), 7200);
    EXPECT_EQ(daily.value()->at(2).timeZone.secondsFromGMT(pf::Date(0)), 3600);
    EXPECT_EQ(daily.value()->at(1).from, local(2026, 10, 25, 0));
}

// All three records of the day are given, so it is not dropped for a missing one. The offset that
// cannot be read then fails the whole cast instead of removing that day.
TEST_F(ForecastBuilderTest, DailyCastFailsOnAZoneItCannotRead) {
    at("Europe/Berlin", 2026, 1, 15, 10);
    AnswerMaker answer = maker();
    // A valid instant whose offset lies beyond any zone.
    answer.addVerbatim(R"({"locatedAt":[1,2],"validFrom":"2026-01-15T00:00:00+23:00",)"
                       R"("validUntil":"2026-01-16T00:00:00+23:00","validPeriod":"PT24H"})");
    answer.addVerbatim(R"({"locatedAt":[1,2],"validFrom":"2026-01-15T06:00:00+23:00",)"
                       R"("validUntil":"2026-01-15T18:00:00+23:00","validPeriod":"PT12H"})");
    answer.addVerbatim(R"({"locatedAt":[1,2],"validFrom":"2026-01-15T18:00:00+23:00",)"
                       R"("validUntil":"2026-01-16T06:00:00+23:00","validPeriod":"PT12H"})");
    // Those instants lie on 14 January in Berlin; the window starts today, so look from there.
    environment.clock().set(local(2026, 1, 14, 10));
    const auto daily = ForecastBuilder(answer.response(), {}).dailyCast(3);
    ASSERT_TRUE(daily.isFailure());
    EXPECT_EQ(daily.error()->kitError, widget::VeltranoKitError::dateISO8601TimeZoneCanNotBeExtracted);
}

// The code itself still fits a signed 64-bit number, whose largest value ends in 807. Adding 8
// would give an end of 808, one too many, so a placeholder is returned instead of a wrapped
// number.
TEST_F(ForecastBuilderTest, ACodeThatWouldOverflowIsNoCode) {
    at("Europe/Berlin", 2026, 1, 15, 10);
    AnswerMaker answer = maker();
    const pf::Date ten = local(2026, 1, 15, 10);
    answer.add("PT0S", ten, 0, R"("weatherCode":9223372036854775800)");
    answer.add("PT1H", ten, 1);
    EXPECT_EQ(ForecastBuilder(answer.response(), {}).nowCast(ten).value()->weatherCode,
              widget::IntegerValue::right(StringPlaceholder::symbol()));
}

// A three-hour moment joins three kinds of records: wind from the three-hour record, temperature
// from the point record at the end of the span, and rain summed from the one-hour records.
TEST_F(ForecastBuilderTest, ThreeHourNowCastSumsTheHoursOfItsSpan) {
    at("Europe/Berlin", 2026, 1, 15, 10);
    AnswerMaker answer = maker();
    const pf::Date fifteen = local(2026, 1, 15, 15);
    answer.add("PT3H", fifteen, 3, R"("dominantWindDirectionInDegree":250,"averageWindSpeedInKilometerPerHour":12)");
    answer.add("PT0S", fifteen, 0, R"("airTemperatureInCelsius":1)");
    answer.add("PT0S", local(2026, 1, 15, 18), 0, R"("airTemperatureInCelsius":4,"weatherCode":3)");
    // Amounts for 15:00 to 19:00. The sum takes the starts 15, 16, 17 and 18, both ends included:
    // 0.1 + nothing + 0.3 + 0.2 = 0.6. The 5 at 19:00 lies outside and would be obvious in the
    // total.
    const char* amounts[] = {R"("precipitationAmountInMillimeter":0.1)", "", R"("precipitationAmountInMillimeter":0.3)",
                             R"("precipitationAmountInMillimeter":0.2)", R"("precipitationAmountInMillimeter":5)"};
    for (int i = 0; i < 5; ++i) answer.add("PT1H", fifteen.dateByAddingTimeInterval(i * kHour), 1, amounts[i]);
    const ForecastBuilder builder(answer.response(), {});
    const auto now = builder.threeHourNowCast(fifteen);
    ASSERT_TRUE(now.isSuccess());
    const auto rain = now.value()->precipitationAmount.left();
    ASSERT_TRUE(rain);
    // Compared with a tolerance because tenths have no exact binary form and their sum may miss
    // 0.6 in the last digits.
    EXPECT_NEAR(rain->value(), 0.6, 1e-12);
    // 4 degrees belong to 18:00, the end of the span; the point record at its start has 1.
    EXPECT_EQ(now.value()->airTemperature, widget::TemperatureValue::left({4, pf::UnitTemperature::celsius()}));
    EXPECT_EQ(now.value()->windDirection, widget::AngleValue::left({250, pf::UnitAngle::degrees()}));
    EXPECT_EQ(now.value()->sunshineDuration, widget::DurationValue::right(StringPlaceholder::symbol()));
    // The hour is checked before the records matter: 14:00 gets its own reason, while 18:00 is a
    // valid start that merely has no three-hour record.
    EXPECT_EQ(builder.threeHourNowCast(local(2026, 1, 15, 14)).error()->reason, "The hour is not a multiple of three");
    EXPECT_EQ(builder.threeHourNowCast(local(2026, 1, 15, 18)).error()->reason, "Not data for the given date");

    AnswerMaker dry = maker();
    dry.add("PT3H", fifteen, 3);
    dry.add("PT0S", local(2026, 1, 15, 18), 0);
    // The four hours are present but hold no amount. The result is then a placeholder, which keeps
    // an unknown amount apart from a measured zero.
    for (int i = 0; i < 4; ++i) dry.add("PT1H", fifteen.dateByAddingTimeInterval(i * kHour), 1);
    EXPECT_EQ(ForecastBuilder(dry.response(), {}).threeHourNowCast(fifteen).value()->precipitationAmount,
              widget::VolumeValue::right(StringPlaceholder::symbol()));
}

// The two answers differ in the temperature alone and their builders still compare equal, so this
// equality does not show that readings have changed. The number of sun records does count, even
// when the extra one repeats the first.
TEST_F(ForecastBuilderTest, BuildersCompareTheirRecordListsAndSunRecords) {
    at("Europe/Berlin", 2026, 1, 15, 10);
    AnswerMaker warm = maker(), cold = maker();
    warm.add("PT0S", local(2026, 1, 15, 10), 0, R"("airTemperatureInCelsius":20)");
    cold.add("PT0S", local(2026, 1, 15, 10), 0, R"("airTemperatureInCelsius":-20)");
    const auto day = widgettest::sun(local(2026, 1, 15, 8), local(2026, 1, 15, 16));
    EXPECT_TRUE(ForecastBuilder(warm.response(), {day}) == ForecastBuilder(cold.response(), {day}));
    EXPECT_FALSE(ForecastBuilder(warm.response(), {day}) == ForecastBuilder(cold.response(), {day, day}));
}

}  // namespace
