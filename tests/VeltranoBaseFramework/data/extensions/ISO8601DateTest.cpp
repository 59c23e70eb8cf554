/*
 * Checks reading ISO 8601 texts and the formatter shared for them. The reader accepts a zone with
 * or without colon and gives none for a missing zone, fractions of a second or an impossible
 * month; the formatter must read back what it writes.
 */
#include "VeltranoBaseFramework/data/extensions/ISO8601Date.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/TestEnvironment.h"

namespace {

// 2014-05-01 10:00:00 UTC.
constexpr pf::Date kMayDay = pf::Date(1398938400.0);

TEST(ISO8601Date, ReadsTheColonZoneForm) {
    testsupport::TestEnvironment env;
    struct Case {
        const char* text;
        std::optional<pf::Date> date;
    };
    const Case cases[] = {
        {"2014-05-01T12:00:00+02:00", kMayDay},
        {"2014-05-01T10:00:00Z", kMayDay},
        {"2014-05-01T07:00:00-03:00", kMayDay},
        {"2014-05-01T12:00:00+0200", kMayDay},
        {"2014-05-01T12:00:00", std::nullopt},
        {"2014-05-01T12:00:00.5+02:00", std::nullopt},
        {"2014-05-01 12:00:00+02:00", std::nullopt},
        {"2014-13-01T12:00:00+02:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vbase::dateFromISO8601(c.text), c.date) << c.text;
    }
}

TEST(ISO8601Date, SharedFormatterWritesTheZoneWithoutColon) {
    testsupport::TestEnvironment env;
    pf::DateFormatter& shared = vbase::iso8601Formatter();
    // Comparing addresses shows that both calls hand out the same object, so a change to it would
    // reach its other users.
    EXPECT_EQ(&shared, &vbase::iso8601Formatter());
    EXPECT_EQ(shared.dateFormat(), "yyyy-MM-dd'T'HH:mm:ssZZZ");
    // Its zone is whichever was the default when it was made; the text names it either way.
    const std::string written = shared.stringFromDate(kMayDay);
    // The day's last digit, the hour and the offset stay open because they follow that zone;
    // minutes and seconds must be zero.
    EXPECT_TRUE(std::regex_match(written, std::regex(R"(2014-05-0\dT\d\d:00:00([+-]\d{4}|Z))"))) << written;
    EXPECT_EQ(shared.dateFromString(written), kMayDay);
    EXPECT_EQ(shared.dateFromString("2014-05-01T12:00:00+0200"), kMayDay);
}

}  // namespace
