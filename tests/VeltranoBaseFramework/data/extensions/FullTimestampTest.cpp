/*
 * Checks how timestamps with an offset are read, where a result carries an optional date and a
 * refused mark. One test fixes the outcome for single texts in both offset styles; the other
 * compares the colon form with the shared ISO 8601 formatter over a large set of combined texts,
 * sound and impossible ones alike.
 */
#include "VeltranoBaseFramework/data/extensions/FullTimestamp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/data/extensions/ISO8601Date.h"
#include "tests/support/TestDates.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::utc;
using vbase::FullTimestamp;

// Three outcomes are told apart: a date, no date without refusal, and a refusal. An absent text
// belongs to the second kind and an empty one to the third.
struct Case {
    std::optional<std::string> text;
    std::optional<pf::Date> date;
    bool refused;
};

TEST(FullTimestampTest, ReadsOffsetsWithAndWithoutColonAndRefusesWhatTheCallerMustHandle) {
    testsupport::TestEnvironment env;
    const pf::Date oneOClock = utc(2016, 3, 1, 13);
    // Offsets are subtracted to reach UTC: 14:00-0530 is 14:00 + 5:30 = 19:30. In the form without
    // a colon the seconds are dropped, so 14:00:45+0100 gives 13:00:00.
    const Case cases[] = {
        // The colon form goes through the formatter, the other through the fields.
        {"2016-03-01T14:00:00+01:00", oneOClock, false},
        {"2016-03-01T14:00+0100", oneOClock, false},
        {"2016-03-01T14:00:45+0100", oneOClock, false},
        {"2016-03-01T14:00-0530", utc(2016, 3, 1, 19, 30), false},
        {"2016-03-01T12:00:00-02:00", utc(2016, 3, 1, 14), false},
        // No offset: the last colon is taken for the offset's, and the formatter reads nothing.
        {"2016-03-01T14:00:00", std::nullopt, false},
        {"2016-03-01", std::nullopt, false},
        {std::nullopt, std::nullopt, false},
        {"2016-03-01T14:00:00Z", std::nullopt, true},
        {"ab", std::nullopt, true},
        {"", std::nullopt, true},
        {"2016-03-01T14:00+1", std::nullopt, true},
        {"2016-03-01T1400+0100", std::nullopt, true},
    };
    for (const Case& c : cases) {
        const auto reading = FullTimestamp::safeParseFullTimestamp(c.text);
        const std::string label = c.text.value_or("(none)");
        EXPECT_EQ(reading.refused, c.refused) << label;
        EXPECT_EQ(reading.date, c.date) << label;
    }
}

// The colon form is read without the formatter when it has the feeds' plain shape; whatever the
// shape, the date must be the formatter's, out-of-range fields and far offsets included.
TEST(FullTimestampTest, ColonFormReadsAsTheFormatterDoes) {
    testsupport::TestEnvironment env;
    const std::vector<std::string> days = {"1582-10-15", "1600-02-29", "1899-12-31", "1970-01-01", "2000-02-29",
                                           "2016-03-01", "2023-02-28", "2024-12-31", "2100-03-01", "9999-12-31",
                                           "2023-02-29", "2016-04-31", "2016-13-01", "2016-00-10", "2016-01-00"};
    const std::vector<std::string> clocks = {"00:00:00", "12:34:56", "23:59:59", "24:00:00", "12:60:00", "12:00:60"};
    const std::vector<std::string> offsets = {"+00:00", "-00:00", "+01:00", "-05:30", "+05:45",
                                              "+14:00", "-14:00", "+15:00", "-23:59", "+01:60"};
    std::vector<std::string> texts;
    // 15 days, 6 clocks and 10 offsets make 900 texts; five more with a wrong separator, a letter
    // or a wrong digit count follow.
    for (const std::string& day : days)
        for (const std::string& clock : clocks)
            for (const std::string& offset : offsets) texts.push_back(day + "T" + clock + offset);
    texts.insert(texts.end(), {"2016-03-01 14:00:00+01:00", "2016-03-01T14:00:0a+01:00", "2016-3-01T14:00:00+01:00",
                               "02016-03-01T14:00:00+01:00", "2016-03-01T14:00:00+1:00"});
    for (const std::string& text : texts) {
        std::string withoutColon = text;
        // Removes the colon third from the end, turning +01:00 into +0100, the form the
        // formatter's pattern takes.
        withoutColon.erase(withoutColon.size() - 3, 1);
        const auto reading = FullTimestamp::safeParseFullTimestamp(text);
        EXPECT_FALSE(reading.refused) << text;
        EXPECT_EQ(reading.date, vbase::iso8601Formatter().dateFromString(withoutColon)) << text;
    }
    // The comparison above would also hold if both sides read nothing, so one text is tied to a
    // known date.
    EXPECT_EQ(FullTimestamp::safeParseFullTimestamp("2016-03-01T14:00:00+01:00").date, utc(2016, 3, 1, 13));
}

}  // namespace
