/*
 * Tests a strict reader of internet dates in two ways. A table of texts gives the exact instant or
 * says that the text must be refused. Then 2000 generated texts are read both by this reader and
 * by the general pattern reader, and the two must agree on whether a text is a date and on its
 * instant.
 */
#include "platform/foundation/ISO8601DateFormatter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

namespace {

// An empty optional means that the reader must refuse the text.
struct Case {
    std::string text;
    std::optional<double> secondsSince1970;
};

class ISO8601DateFormatterTest : public ::testing::TestWithParam<Case> {};

TEST_P(ISO8601DateFormatterTest, ReadsInternetDateAndTimeOnly) {
    const pf::ISO8601DateFormatter reader;
    const std::optional<pf::Date> date = reader.dateFromString(GetParam().text);
    // This has to be an assertion that ends the test: the dereference of the expected value below
    // relies on both sides being present or absent together.
    ASSERT_EQ(date.has_value(), GetParam().secondsSince1970.has_value()) << GetParam().text;
    if (date) {
        // Compared without tolerance, since whole seconds of this size are exact in a double. An
        // offset is subtracted: 14:30:45+02:00 is 12:30:45Z, and 00:00:00-14:00 is 14:00:00Z, 5355
        // seconds after that, hence 1462111200.
        EXPECT_EQ(date->timeIntervalSince1970(), *GetParam().secondsSince1970);
    }
}

// 2016-05-01T12:30:45Z is 1462105845.
INSTANTIATE_TEST_SUITE_P(
    Texts, ISO8601DateFormatterTest,
    ::testing::Values(Case{"2016-05-01T12:30:45Z", 1462105845}, Case{"2016-05-01T14:30:45+02:00", 1462105845},
                      Case{"2016-05-01T07:00:45-05:30", 1462105845}, Case{"2016-05-01T12:30:45+00:00", 1462105845},
                      // Lenient forms of the zone that the platform's reader refuses.
                      Case{"2016-05-01T14:30:45+0200", std::nullopt}, Case{"2016-05-01T14:30:45+02", std::nullopt},
                      Case{"2016-05-01T14:30:45 +02:00", std::nullopt}, Case{"2016-05-01T12:30:45z", std::nullopt},
                      Case{"2016-05-01T12:30:45", std::nullopt}, Case{"2016-05-01T12:30:45.5Z", std::nullopt},
                      Case{"2016-05-01 12:30:45Z", std::nullopt}, Case{"2016-5-1T12:30:45Z", std::nullopt},
                      // Fields out of their range.
                      Case{"2016-13-01T12:30:45Z", std::nullopt}, Case{"2016-02-30T12:30:45Z", std::nullopt},
                      Case{"2016-05-01T25:30:45Z", std::nullopt}, Case{"", std::nullopt},
                      // Leap days and the ends of the fields' ranges.
                      Case{"2016-02-29T00:00:00Z", 1456704000}, Case{"2000-02-29T23:59:59Z", 951868799},
                      Case{"1900-02-29T12:00:00Z", std::nullopt}, Case{"2016-05-01T24:00:00Z", std::nullopt},
                      Case{"2016-05-01T12:60:45Z", std::nullopt}, Case{"2016-05-01T12:30:60Z", std::nullopt},
                      Case{"1969-12-31T23:59:59Z", -1}, Case{"2016-05-01T00:00:00-14:00", 1462111200}));

// Most texts are read without the pattern reader; each must give exactly its instant. Dates over
// five centuries with offsets of both signs, each read back by the pattern reader as well.
TEST(ISO8601DateFormatterAgreement, GivesThePatternReadersInstantAcrossTheCalendar) {
    // The fixed locale and time zone keep the machine's settings out of the comparison. XXXXX
    // accepts both Z and an offset with a colon, the two forms generated below.
    pf::DateFormatter pattern;
    pattern.setLocale(pf::Locale("en_US_POSIX"));
    pattern.setTimeZone(pf::TimeZone::utc());
    pattern.setDateFormat("yyyy-MM-dd'T'HH:mm:ssXXXXX");
    const pf::ISO8601DateFormatter reader;
    // A fixed seed lets a failure be repeated with the same standard library.
    std::mt19937 random(31);
    // Days run to 31 whatever the month, so some texts name dates such as 30 February, which both
    // readers must refuse. A sign of 0 means plus, 1 minus and 2 a Z without an offset.
    std::uniform_int_distribution<int> year(1600, 2400), month(1, 12), day(1, 31), hour(0, 23), minute(0, 59),
        offsetHour(0, 14), quarter(0, 3), sign(0, 2);
    for (int i = 0; i < 2000; ++i) {
        // The longest text has 25 characters plus the terminator.
        char text[40];
        const int s = sign(random);
        if (s == 2) {
            // The order in which the arguments draw their numbers is unspecified, which does no
            // harm as each has its own range. Seconds share the range of the minutes, 0 to 59.
            std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", year(random), month(random), day(random),
                          hour(random), minute(random), minute(random));
        } else {
            std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", year(random), month(random),
                          day(random), hour(random), minute(random), minute(random), s == 0 ? '+' : '-',
                          offsetHour(random), 15 * quarter(random));
        }
        const std::optional<pf::Date> expected = pattern.dateFromString(text);
        const std::optional<pf::Date> read = reader.dateFromString(text);
        // Agreement in refusing counts too, and it ensures that expected holds a date whenever
        // read does.
        ASSERT_EQ(read.has_value(), expected.has_value()) << text;
        if (read) {
            EXPECT_EQ(read->timeIntervalSince1970(), expected->timeIntervalSince1970()) << text;
        }
    }
}

}  // namespace
