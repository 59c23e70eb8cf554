/*
 * Looks up time zones by name and by fixed offset, and checks their offset from GMT and their
 * summer time at given moments. The moments come from utc, so the results do not depend on the
 * zone of the machine. The default zone follows the name set in the current Environment and falls
 * back to UTC.
 */
#include "platform/foundation/TimeZone.h"

#include <ctime>

#include <gtest/gtest.h>

#include "platform/foundation/Environment.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Builds the moment from calendar fields: tm counts years from 1900 and months from 0, so 2024 and
// 7 are stored as 124 and 6. timegm reads them as UTC, where mktime would apply the local zone.
pf::Date utc(int year, int month, int day, int hour = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    return pf::Date(static_cast<double>(timegm(&tm)));
}

TEST(TimeZoneTest, NamedZoneKnowsItsOffsetsAndSummerTime) {
    auto berlin = pf::TimeZone::named("Europe/Berlin");
    ASSERT_TRUE(berlin);
    EXPECT_EQ(berlin->name(), "Europe/Berlin");
    EXPECT_EQ(berlin->secondsFromGMT(utc(2024, 1, 15)), 3600);
    EXPECT_FALSE(berlin->isDaylightSavingTime(utc(2024, 1, 15)));
    EXPECT_EQ(berlin->secondsFromGMT(utc(2024, 7, 15)), 7200);
    EXPECT_TRUE(berlin->isDaylightSavingTime(utc(2024, 7, 15)));
    // The change happens at 01:00 UTC.
    EXPECT_EQ(berlin->secondsFromGMT(utc(2024, 3, 31, 0)), 3600);
    EXPECT_EQ(berlin->secondsFromGMT(utc(2024, 3, 31, 1)), 7200);
}

TEST(TimeZoneTest, UnknownOrEmptyNameGivesNoZone) {
    EXPECT_FALSE(pf::TimeZone::named("Europe/Atlantis"));
    EXPECT_FALSE(pf::TimeZone::named(""));
    EXPECT_FALSE(pf::TimeZone::named("Etc/Unknown"));
}

// Offsets are limited to 18 hours: the 99 hours and 99 minutes at the end are 362340 seconds and
// come out as 64800.
TEST(TimeZoneTest, FixedOffsetsHaveNoSummerTime) {
    struct Case {
        int seconds;
        const char* name;
    } cases[] = {{0, "GMT"}, {3600, "GMT+0100"}, {-(3 * 3600 + 30 * 60), "GMT-0330"}, {20700, "GMT+0545"}};
    for (const auto& c : cases) {
        const pf::TimeZone zone = pf::TimeZone::forSecondsFromGMT(c.seconds);
        EXPECT_EQ(zone.name(), c.name);
        EXPECT_EQ(zone.secondsFromGMT(utc(2024, 7, 1)), c.seconds);
        EXPECT_FALSE(zone.isDaylightSavingTime(utc(2024, 7, 1)));
    }
    // An offset read from a broken text stays a usable zone.
    EXPECT_EQ(pf::TimeZone::forSecondsFromGMT(99 * 3600 + 99 * 60).secondsFromGMT(utc(2024, 7, 1)), 18 * 3600);
}

TEST(TimeZoneTest, UtcAndDefault) {
    // Created before the default zone is changed, as the name is set on the current Environment.
    testsupport::TestEnvironment environment;
    EXPECT_EQ(pf::TimeZone::utc().name(), "UTC");
    EXPECT_EQ(pf::TimeZone::named("UTC")->secondsFromGMT(utc(2024, 7, 1)), 0);

    pf::Environment::current().setDefaultTimeZoneName("America/Sao_Paulo");
    EXPECT_EQ(pf::TimeZone::defaultTimeZone().name(), "America/Sao_Paulo");
    // An unknown name is accepted here and only shows when the default zone is asked for, which
    // then is UTC.
    pf::Environment::current().setDefaultTimeZoneName("Nowhere/Special");
    EXPECT_EQ(pf::TimeZone::defaultTimeZone().name(), "UTC");
}

}  // namespace
