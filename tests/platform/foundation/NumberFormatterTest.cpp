/*
 * Checks Locale's regional facts and how NumberFormatter turns doubles into text with them. A
 * formatter starts from a locale, given or current, and its setters then change digits,
 * separators, affixes or style for the calls that follow. Several tests reuse one formatter across
 * settings, so they also show that an earlier setting leaves nothing behind.
 */
#include "platform/foundation/NumberFormatter.h"

#include <gtest/gtest.h>

#include "platform/foundation/Environment.h"
#include "tests/support/TestEnvironment.h"

namespace {

TEST(LocaleTest, DecimalSeparatorMeasurementAndLanguage) {
    // British English is the telling row: it pairs a full stop with metric units, so neither
    // property can be derived from the other or from the language alone.
    struct Case {
        const char* identifier;
        const char* separator;
        bool metric;
        const char* language;
    } cases[] = {
        {"en_US", ".", false, "en"},
        {"en_US_POSIX", ".", false, "en"},
        {"de_DE", ",", true, "de"},
        {"en_GB", ".", true, "en"},
        {"fr_FR", ",", true, "fr"},
    };
    for (const auto& c : cases) {
        const pf::Locale locale(c.identifier);
        EXPECT_EQ(locale.identifier(), c.identifier);
        EXPECT_EQ(locale.decimalSeparator(), c.separator) << c.identifier;
        EXPECT_EQ(locale.usesMetricSystem(), c.metric) << c.identifier;
        EXPECT_EQ(locale.languageCode(), c.language) << c.identifier;
    }
}

TEST(LocaleTest, CurrentFollowsTheEnvironment) {
    testsupport::TestEnvironment environment;
    EXPECT_EQ(pf::Locale::current().identifier(), "en_US");
    // current() has to pick up a change made after its earlier call, so its result must not be
    // remembered for good.
    pf::Environment::current().setLocaleIdentifier("de_DE");
    EXPECT_EQ(pf::Locale::current().identifier(), "de_DE");
}

TEST(NumberFormatterTest, PlainByDefault) {
    pf::NumberFormatter formatter(pf::Locale("en_US"));
    // Without any settings there are no fraction digits and no grouping, so 1234567.4 loses its
    // fraction.
    EXPECT_EQ(formatter.stringFromNumber(1234567.4), "1234567");
    EXPECT_EQ(formatter.stringFromNumber(0.4), "0");
    EXPECT_EQ(formatter.stringFromNumber(-3.0), "-3");
}

TEST(NumberFormatterTest, HalvesRoundToEven) {
    // Exact ties go to the even digit: 0.125 lies halfway between 0.12 and 0.13 and gives 0.12,
    // 2.5 gives 2, and 3.5 gives 4. 0.0005 with at most one digit gives "0", since a maximum alone
    // does not force a trailing zero.
    struct Case {
        double number;
        int digits;
        const char* text;
    } cases[] = {
        {0.125, 2, "0.12"}, {0.135, 2, "0.14"}, {1013.25, 1, "1013.2"}, {1013.35, 1, "1013.4"},
        {2.5, 0, "2"},      {3.5, 0, "4"},      {29.9165, 2, "29.92"},  {0.0005, 1, "0"},
    };
    pf::NumberFormatter formatter(pf::Locale("en_US"));
    for (const auto& c : cases) {
        // The limit moves up and down between rows on the same formatter, and each row must see
        // only its own.
        formatter.setMaximumFractionDigits(c.digits);
        EXPECT_EQ(formatter.stringFromNumber(c.number), c.text) << c.number;
    }
}

TEST(NumberFormatterTest, FractionAndIntegerDigits) {
    pf::NumberFormatter formatter(pf::Locale("en_US"));
    formatter.setMinimumFractionDigits(1);
    formatter.setMaximumFractionDigits(1);
    EXPECT_EQ(formatter.stringFromNumber(2), "2.0");
    EXPECT_EQ(formatter.stringFromNumber(0), "0.0");
    formatter.setMinimumIntegerDigits(3);
    // 7.25 is a tie and rounds to the even 7.2; the integer part is then filled with zeros to
    // three digits.
    EXPECT_EQ(formatter.stringFromNumber(7.25), "007.2");
    // Lowering the maximum below the minimum takes the minimum along, and raising it again works.
    formatter.setMaximumFractionDigits(0);
    EXPECT_EQ(formatter.stringFromNumber(7.25), "007");
    // The minimum now exceeds the maximum of 0 and pulls it up to 1, the mirror image of the step
    // before.
    formatter.setMinimumFractionDigits(1);
    EXPECT_EQ(formatter.stringFromNumber(7.25), "007.2");
}

TEST(NumberFormatterTest, DecimalSeparatorOfTheLocaleOrSetExplicitly) {
    pf::NumberFormatter german(pf::Locale("de_DE"));
    german.setMaximumFractionDigits(1);
    EXPECT_EQ(german.stringFromNumber(1013.25), "1013,2");
    // An explicit separator wins over the one from the locale.
    german.setDecimalSeparator(".");
    EXPECT_EQ(german.stringFromNumber(1013.25), "1013.2");

    testsupport::TestEnvironment environment;
    pf::Environment::current().setLocaleIdentifier("de_DE");
    // With no locale given, the formatter follows the current one, which the line above made
    // German.
    pf::NumberFormatter current;
    current.setMaximumFractionDigits(2);
    EXPECT_EQ(current.stringFromNumber(0.5), "0,5");
}

TEST(NumberFormatterTest, GroupingOnRequest) {
    pf::NumberFormatter formatter(pf::Locale("de_DE"));
    formatter.setUsesGroupingSeparator(true);
    // Grouping takes its separator from the locale too: a full stop for German.
    EXPECT_EQ(formatter.stringFromNumber(1234567), "1.234.567");
    formatter.setUsesGroupingSeparator(false);
    EXPECT_EQ(formatter.stringFromNumber(1234567), "1234567");
}

TEST(NumberFormatterTest, AffixesOfPositiveNumbers) {
    pf::NumberFormatter formatter(pf::Locale("en_US"));
    formatter.setMinimumFractionDigits(1);
    formatter.setMaximumFractionDigits(1);
    formatter.setPositivePrefix("<");
    formatter.setPositiveSuffix("mm");
    formatter.setPaddingCharacter(" ");
    EXPECT_EQ(formatter.stringFromNumber(0.1), "<0.1mm");
    // Zero counts as positive and gets both affixes.
    EXPECT_EQ(formatter.stringFromNumber(0), "<0.0mm");
    // A negative number gets neither affix, just its minus sign. The padding character set above
    // shows up in none of these results.
    EXPECT_EQ(formatter.stringFromNumber(-1.5), "-1.5");
    formatter.setPositivePrefix("");
    formatter.setPositiveSuffix("");
    EXPECT_EQ(formatter.stringFromNumber(1.5), "1.5");
}

}  // namespace

namespace {

TEST(NumberFormatterTest, PercentStyleWritesWholePercentInTheLocalesForm) {
    struct Case {
        const char* locale;
        double fraction;
        const char* text;
    };
    // German and French put a no-break space (U+00A0) before the sign, while English puts nothing.
    // 0.333 becomes 33.3 and is then cut to whole percent, 33.
    const Case cases[] = {{"en_US", 0.67, "67%"}, {"en_US", 0.0, "0%"}, {"en_US", 0.333, "33%"},
                          {"de_DE", 0.33, "33\u00a0%"}, {"fr_FR", 0.5, "50\u00a0%"}};
    for (const Case& c : cases) {
        pf::NumberFormatter formatter{pf::Locale(c.locale)};
        formatter.setNumberStyle(pf::NumberFormatter::Style::Percent);
        EXPECT_EQ(formatter.stringFromNumber(c.fraction), c.text) << c.locale << " " << c.fraction;
    }
    pf::NumberFormatter back{pf::Locale("en_US")};
    back.setNumberStyle(pf::NumberFormatter::Style::Percent);
    // Returning to Decimal must undo both the factor of 100 and the sign, so 0.67 simply rounds to
    // 1.
    back.setNumberStyle(pf::NumberFormatter::Style::Decimal);
    EXPECT_EQ(back.stringFromNumber(0.67), "1");
}

}  // namespace
