#include "platform/foundation/ISO8601DateFormatter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Case {
    std::string text;
    std::optional<double> secondsSince1970;
};

class ISO8601DateFormatterTest : public ::testing::TestWithParam<Case> {};

TEST_P(ISO8601DateFormatterTest, ReadsInternetDateAndTimeOnly) {
    const pf::ISO8601DateFormatter reader;
    const std::optional<pf::Date> date = reader.dateFromString(GetParam().text);
    ASSERT_EQ(date.has_value(), GetParam().secondsSince1970.has_value()) << GetParam().text;
    if (date) {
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
                      Case{"2016-05-01T25:30:45Z", std::nullopt}, Case{"", std::nullopt}));

}  // namespace
