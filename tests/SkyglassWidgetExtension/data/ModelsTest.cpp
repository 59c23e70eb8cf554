/*
 * Checks the value types that the widget shows: the two-sided value that holds either a reading or
 * a placeholder text, the averages, and the samples and texts of the current, hourly and daily
 * models. The first tests need no surroundings. Those of the fixture run on a virtual clock,
 * because samples take their dates from it and the choice of the next hours compares with it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "SkyglassWidgetExtension/data/dates/DateHelpers.h"
#include "SkyglassWidgetExtension/data/models/Daily.h"
#include "SkyglassWidgetExtension/data/models/Hourly.h"
#include "SkyglassWidgetExtension/data/models/Now.h"
#include "SkyglassWidgetExtension/data/models/Statistics.h"
#include "platform/foundation/Environment.h"
#include "tests/support/TestEnvironment.h"

namespace {

using widget::Either;
using widget::StringPlaceholder;
using IntOr = Either<int, StringPlaceholder>;

// Equality needs the same side and the same content. Each accessor returns an empty optional for
// the other side.
TEST(EitherTest, CasesAccessorsAndEquality) {
    EXPECT_EQ(IntOr::left(3), IntOr::left(3));
    EXPECT_NE(IntOr::left(3), IntOr::left(4));
    EXPECT_NE(IntOr::left(3), IntOr::right(StringPlaceholder::symbol()));
    EXPECT_NE(IntOr::right(StringPlaceholder::symbol()), IntOr::right(StringPlaceholder::testData()));
    // Zero is a reading like any other; presence is decided by the side, not by the number.
    const auto zero = Either<double, StringPlaceholder>::left(0.0);
    EXPECT_TRUE(zero.isLeft());
    EXPECT_FALSE(zero.right());
    const auto dash = IntOr::right(StringPlaceholder::symbol());
    EXPECT_TRUE(dash.isRight());
    EXPECT_FALSE(dash.left());
    auto twice = [](int v) { return v * 2; };
    EXPECT_EQ(IntOr::left(2).either(twice, widget::const_(0)), 4);
    EXPECT_EQ(dash.either(twice, widget::const_(0)), 0);
    // Throws when called, which shows that either() runs just the function of the side that is
    // filled: the left value throws, the placeholder yields 0.
    auto failing = [](int) -> int { throw std::runtime_error("no"); };
    EXPECT_THROW(IntOr::left(2).either(failing, widget::const_(0)), std::runtime_error);
    EXPECT_EQ(dash.either(failing, widget::const_(0)), 0);
}

TEST(StringPlaceholderTest, TheTextIsTheIdentity) {
    EXPECT_EQ(StringPlaceholder::fromRawValue("--"), StringPlaceholder::symbol());
    EXPECT_EQ(StringPlaceholder::fromRawValue("8"), StringPlaceholder::testData());
    // The match is on the exact text, so a shortened or padded form yields nothing instead of the
    // nearest placeholder.
    for (const char* text : {"-", " --", "", "8 "}) EXPECT_FALSE(StringPlaceholder::fromRawValue(text)) << text;
    EXPECT_EQ(StringPlaceholder::symbol().rawValue(), "--");
}

// An empty list gives 0 for the average too, so callers need no check before dividing. Whole
// numbers are averaged as fractions: 1 and 2 give 1.5, not 1.
TEST(StatisticsTest, TotalsAndAverages) {
    EXPECT_EQ(widget::total(std::vector<int>{}), 0);
    EXPECT_EQ(widget::total(std::vector<int>{1, 2, 3}), 6);
    EXPECT_EQ(widget::average(std::vector<int>{}), 0.0);
    EXPECT_EQ(widget::average(std::vector<int>{1, 2}), 1.5);
    EXPECT_EQ(widget::average(std::vector<double>{1.0, 2.0}), 1.5);
    EXPECT_EQ(widget::average(std::vector<double>{}), 0.0);
}

// Gives each test a fresh virtual clock and locale settings. The samples outlive it, since they
// are kept from their first use.
class PlaceholderTest : public ::testing::Test {
protected:
    testsupport::TestEnvironment environment;
};

TEST_F(PlaceholderTest, SamplesAreBuiltOnceAndKept) {
    const widget::Now first = widget::Now::placeholder();
    // Two hours pass between the calls; a sample built anew on each call would carry a later date
    // and no longer be equal.
    environment.clock().advance(7200);
    EXPECT_EQ(widget::Now::placeholder(), first);
    EXPECT_EQ(first.precipitationAmount, widget::VolumeValue::left({15, pf::UnitVolume::cubicMillimeters()}));
    EXPECT_EQ(first.sunshineDuration, widget::DurationValue::left({660, pf::UnitDuration::minutes()}));

    // Fetched without moving the clock in between, so that their dates can be compared with one
    // another.
    const widget::Hourly h0 = widget::Hourly::placeholder(), h1 = widget::Hourly::placeholder1(),
                         h3 = widget::Hourly::placeholder3();
    EXPECT_EQ(h0.until, h0.from.dateByAddingTimeInterval(3600));
    // As a result this sample starts exactly when it ends: both are one hour after h0.from.
    EXPECT_EQ(h1.until, h0.until);  // one hour after the build time, though it starts an hour later
    EXPECT_EQ(h1.from, h0.from.dateByAddingTimeInterval(3600));
    EXPECT_EQ(h3.weatherCode, widget::IntegerValue::right(StringPlaceholder::testData()));

    const widget::Daily d0 = widget::Daily::placeholder(), d1 = widget::Daily::placeholder1();
    EXPECT_EQ(d0.precipitationFormatted(), "67%");
    EXPECT_EQ(d1.airTemperature.max, widget::TemperatureValue::left({27, pf::UnitTemperature::celsius()}));
}

TEST_F(PlaceholderTest, ADaySampleIsOneCalendarDayOnAcrossTheClockChange) {
    // Each sample keeps the moment of its first use, so this only holds where the first use
    // falls on the day before the change; the calendar step is checked on its own here.
    const pf::Date before = *widget::DateHelpers::make(2026, 3, 28, 12);
    const pf::Date after = *widget::DateHelpers::add(before, widget::DateComponents::days(1));
    // From noon to noon over the skipped hour is 23 real hours. Adding 24 hours instead would land
    // on 13:00.
    EXPECT_EQ(after.timeIntervalSinceDate(before), 23 * 3600.0);
    EXPECT_EQ(widget::DateHelpers::component(after, widget::CalendarComponent::hour), 12);
}

// Fills each reading with the same placeholder, so two such hours can differ in their times alone.
widget::Hourly hourAt(pf::Date from, std::optional<pf::Date> until = std::nullopt) {
    return widget::Hourly{widget::TemperatureValue::right(StringPlaceholder::symbol()),
                          from,
                          until,
                          false,
                          widget::DoubleValue::right(StringPlaceholder::symbol()),
                          widget::IntegerValue::right(StringPlaceholder::symbol()),
                          widget::DoubleValue::right(StringPlaceholder::symbol())};
}

TEST_F(PlaceholderTest, Next3HoursStartsAtTheFirstHourNotBeforeNow) {
    const pf::Date now = environment.clock().now();
    std::vector<widget::Hourly> day;
    // 24 hours, two of them already past, so the first entry of the list is not the one expected.
    for (int i = -2; i < 22; ++i) day.push_back(hourAt(now.dateByAddingTimeInterval(i * 3600.0)));
    auto next = widget::next3hours(day);
    ASSERT_EQ(next.size(), 3u);
    // An hour that starts exactly now still counts.
    EXPECT_EQ(next[0].from, now);
    EXPECT_EQ(next[2].from, now.dateByAddingTimeInterval(7200));

    // At twenty past, the running hour has started before now and is skipped; the next full hour
    // comes first.
    environment.clock().advance(20 * 60);
    next = widget::next3hours(day);
    EXPECT_EQ(next[0].from, now.dateByAddingTimeInterval(3600));

    // The hours 20 and 21 after now, the last of the day. With fewer than three left the result is
    // shorter, and once they are past it is empty.
    const std::vector<widget::Hourly> lastTwo(day.end() - 2, day.end());
    environment.clock().set(lastTwo[0].from);
    EXPECT_EQ(widget::next3hours(day).size(), 2u);
    environment.clock().advance(48 * 3600);
    EXPECT_TRUE(widget::next3hours(day).empty());
    EXPECT_TRUE(widget::next3hours({}).empty());
    // The optional end takes part in equality: no end differs from an end equal to the start.
    EXPECT_NE(hourAt(now), hourAt(now, now));
}

TEST_F(PlaceholderTest, DailyTextsAndEquality) {
    const pf::Date now = environment.clock().now();
    const auto dash = widget::TemperatureValue::right(StringPlaceholder::symbol());
    const widget::TemperatureRange range{dash, dash};
    // Varies just the probability and the zone, so a difference in text or equality can be traced
    // to one of them.
    auto day = [now, range](double probability, const pf::TimeZone& zone) {
        return widget::Daily(now, zone, range, widget::DurationValue::right(StringPlaceholder::symbol()),
                             widget::DoubleValue::left(probability), widget::IntegerValue::left(8),
                             widget::DoubleValue::left(2));
    };
    EXPECT_EQ(day(0.33, pf::TimeZone::utc()).precipitationFormatted(), "33%");
    EXPECT_EQ(day(0, pf::TimeZone::utc()).precipitationFormatted(), "0%");
    // The text follows the current locale at the time of the call: German puts a no-break space
    // before the percent sign.
    pf::Environment::current().setLocaleIdentifier("de_DE");
    EXPECT_EQ(day(0.33, pf::TimeZone::utc()).precipitationFormatted(), "33\u00a0%");
    // Same instant and same readings, yet not equal: the zone is part of a day's identity.
    EXPECT_FALSE(day(0.5, pf::TimeZone::utc()) == day(0.5, pf::TimeZone::forSecondsFromGMT(3600)));
    EXPECT_TRUE(day(0.5, pf::TimeZone::utc()) == day(0.5, pf::TimeZone::utc()));
    const widget::TemperatureValue one = widget::TemperatureValue::left({1, pf::UnitTemperature::celsius()});
    const widget::TemperatureValue two = widget::TemperatureValue::left({2, pf::UnitTemperature::celsius()});
    EXPECT_NE((widget::TemperatureRange{one, two}), (widget::TemperatureRange{two, one}));
    widget::Daily placeholderDay(now, pf::TimeZone::utc(), range, widget::DurationValue::right(StringPlaceholder::symbol()),
                                 widget::DoubleValue::right(StringPlaceholder::symbol()),
                                 widget::IntegerValue::left(8), widget::DoubleValue::left(2));
    // With no probability the placeholder's own text is shown, without a percent sign.
    EXPECT_EQ(placeholderDay.precipitationFormatted(), "--");
}

}  // namespace
