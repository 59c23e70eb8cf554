/*
 * Checks how amounts of time are put into words or digits for a locale and a units style. write()
 * makes a new formatter for each expectation, so no style carries over.
 */
#include "platform/foundation/DateComponentsFormatter.h"

#include <gtest/gtest.h>

namespace {

using pf::DateComponentsFormatter;
using Style = DateComponentsFormatter::UnitsStyle;

// Empty when the formatter has no text for these amounts.
std::optional<std::string> write(const char* locale, Style style, const DateComponentsFormatter::Amounts& amounts) {
    DateComponentsFormatter formatter{pf::Locale(locale)};
    formatter.setUnitsStyle(style);
    return formatter.string(amounts);
}

TEST(DateComponentsFormatterTest, EachUnitsStyleInTheLocalesWords) {
    const DateComponentsFormatter::Amounts dayAndHours{.day = 2, .hour = 3};
    EXPECT_EQ(write("en_US", Style::Full, dayAndHours), "2 days, 3 hours");
    EXPECT_EQ(write("en_US", Style::SpellOut, dayAndHours), "two days, three hours");
    EXPECT_EQ(write("de_DE", Style::Full, dayAndHours), "2 Tage, 3 Stunden");
    // Positional style fills in the missing seconds, so five minutes do not read as a bare 5.
    EXPECT_EQ(write("en_US", Style::Positional, {.minute = 5}), "5:00");
    EXPECT_EQ(write("en_US", Style::Positional, {.hour = 12, .minute = 5, .second = 9}), "12:05:09");
    EXPECT_EQ(write("en_US", Style::Abbreviated, {.year = 1, .weekOfMonth = 2}), "1y 2w");
    // A lone day has no positional form, and no amounts give no text in any case.
    EXPECT_EQ(write("en_US", Style::Positional, {.day = 1}), std::nullopt);
    EXPECT_EQ(write("en_US", Style::Full, {}), std::nullopt);
}

}  // namespace
