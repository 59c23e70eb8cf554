/*
 * Checks that a Number remembers whether it was an integer or a real, refuses texts, booleans and
 * empty values, and converts between number types without overflowing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "VeltranoBaseFramework/data/records/Number.h"

namespace {

using vbase::Number;

TEST(Number, KeepsItsKindThroughTheDictionaryForm) {
    EXPECT_EQ(Number::fromValue(pf::Value(1234))->toValue().type(), pf::Value::Type::Integer);
    EXPECT_EQ(Number::fromValue(pf::Value(12.5))->toValue().type(), pf::Value::Type::Real);
    EXPECT_EQ(Number::fromValue(pf::Value(12.5))->doubleValue(), 12.5);
}

TEST(Number, OtherValuesAreNoNumber) {
    EXPECT_FALSE(Number::fromValue(pf::Value("12")));
    EXPECT_FALSE(Number::fromValue(pf::Value(true)));
    EXPECT_FALSE(Number::fromValue(pf::Value()));
}

TEST(Number, ReadsAsEachNumberType) {
    const Number gust(17.3f);

    EXPECT_EQ(gust.floatValue(), 17.3f);
    EXPECT_EQ(gust.intValue(), 17);
    // The fraction is cut off towards zero, so -2.7 gives -2 and not -3.
    EXPECT_EQ(Number(-2.7).integerValue(), -2);
    EXPECT_EQ(Number(2'500'000).doubleValue(), 2'500'000.0);
}

TEST(Number, OutOfRangeRealsReadAsTheNearestInteger) {
    EXPECT_EQ(Number(1e30).intValue(), INT_MAX);
    EXPECT_EQ(Number(-1e30).integerValue(), std::numeric_limits<std::int64_t>::lowest());
    // NaN has no nearest integer and reads as 0. The integer 2^40 on the next line is limited to
    // INT_MAX just as a real is.
    EXPECT_EQ(Number(std::nan("")).intValue(), 0);
    EXPECT_EQ(Number(std::int64_t{1} << 40).intValue(), INT_MAX);
}

TEST(Number, ComparesValuesNotKinds) {
    EXPECT_EQ(Number(3), Number(3.0));
    EXPECT_NE(Number(3), Number(3.5));
}

}  // namespace
