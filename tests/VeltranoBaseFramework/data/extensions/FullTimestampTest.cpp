#include "VeltranoBaseFramework/data/extensions/FullTimestamp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/TestDates.h"
#include "tests/support/TestEnvironment.h"

namespace {

using testsupport::utc;
using vbase::FullTimestamp;

struct Case {
    std::optional<std::string> text;
    std::optional<pf::Date> date;
    bool refused;
};

TEST(FullTimestampTest, ReadsOffsetsWithAndWithoutColonAndRefusesWhatTheCallerMustHandle) {
    testsupport::TestEnvironment env;
    const pf::Date oneOClock = utc(2016, 3, 1, 13);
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

}  // namespace
