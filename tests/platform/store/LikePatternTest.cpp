/*
 * Checks that LikePattern matches whole texts regardless of case and diacritics, with wildcards
 * and backslash escapes. A table of cases drives the matching, and two further tests cover escaped
 * text and folding.
 */
#include "platform/store/LikePattern.h"

#include <gtest/gtest.h>

namespace {

struct LikeCase {
    const char* text;
    const char* pattern;
    bool matches;
};

class LikePatternTest : public testing::TestWithParam<LikeCase> {};

TEST_P(LikePatternTest, FoldsCaseAndDiacritics) {
    const LikeCase& c = GetParam();
    EXPECT_EQ(pf::LikePattern(c.pattern).matches(c.text), c.matches) << c.text << " like[cd] " << c.pattern;
}

// A star takes any run, even an empty one, and a question mark exactly one character: "Newby" fits
// new?y* with nothing left for the star, while "Newark" has r where y must stand. A backslash
// ending the pattern stands for itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, LikePatternTest,
    testing::Values(LikeCase{"Zürich", "zurich", true}, LikeCase{"zurich", "ZÜRICH", true},
                    LikeCase{"Zürich", "zur*", true}, LikeCase{"São Paulo", "sao?paulo", true},
                    LikeCase{"Ærøskøbing", "ærøsk*", true}, LikeCase{"New York", "new?y*", true},
                    LikeCase{"Newby", "new?y*", true}, LikeCase{"Newark", "new?y*", false},
                    LikeCase{"Zürich", "zurichs", false},
                    LikeCase{"", "*", true}, LikeCase{"", "?", false}, LikeCase{"abc", "a*c*", true},
                    LikeCase{"aXbXc", "*x*x*", true}, LikeCase{"Ζάκυνθος", "ζακυνθος", true},
                    LikeCase{"a*b", "a\\*b", true}, LikeCase{"axb", "a\\*b", false},
                    LikeCase{"a?", "A\\?", true}, LikeCase{"ab", "a\\?", false},
                    LikeCase{"a\\b", "a\\\\b", true}, LikeCase{"a\\", "a\\", true}));

TEST(LikePatternEscapeTest, EscapedTextMatchesOnlyItself) {
    // Only the star appended after escaping is a wildcard; it takes " today".
    const pf::LikePattern pattern(pf::LikePattern::escaped("50% *off?\\_") + "*");
    EXPECT_TRUE(pattern.matches("50% *OFF?\\_ today"));
    EXPECT_FALSE(pattern.matches("50% xoffx\\_"));
    EXPECT_FALSE(pattern.matches("500 *off?\\_"));
}

TEST(LikePatternFoldTest, DecomposedAndComposedFormsFoldAlike) {
    EXPECT_EQ(pf::LikePattern::fold("Zu\u0308rich"), pf::LikePattern::fold("ZÜRICH"));
}

}  // namespace
