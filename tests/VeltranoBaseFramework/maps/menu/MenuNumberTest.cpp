/*
 * Checks how a menu number, held as text or as a number, reads as an integer, a float and a yes or
 * no. One table covers leading spaces, signs, exponents, trailing letters and overflow. The other
 * tests compare both forms, an absent value and the conversion to and from pf::Value.
 */
#include "VeltranoBaseFramework/maps/menu/MenuNumber.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using vbase::MenuNumber;
using vbase::Number;

TEST(MenuNumberTest, ReadingsOfText) {
    struct Case {
        const char* text;
        std::int32_t integer;
        float real;
        bool boolean;
    };
    // The integer is cut towards zero and stops at the 32-bit limits, so 99999999999 gives the
    // maximum while the float keeps its size. The yes or no is read from the characters instead:
    // after the sign and zeros of "-0y" comes y, which counts as yes although the number is 0.
    const Case cases[] = {
        {"3", 3, 3.0f, true},
        {"  12.75", 12, 12.75f, true},
        {"-4.5abc", -4, -4.5f, true},  // the sign does not make it false
        {"+7", 7, 7.0f, true},
        {".5", 0, 0.5f, false},
        {"1e3", 1000, 1000.0f, true},
        {"2e", 2, 2.0f, true},
        {"", 0, 0.0f, false},
        {"abc", 0, 0.0f, false},
        {"YES", 0, 0.0f, true},
        {"true", 0, 0.0f, true},
        {"no", 0, 0.0f, false},
        {"0", 0, 0.0f, false},
        {"0.9", 0, 0.9f, false},  // only the first character after the zeros counts
        {"007", 7, 7.0f, true},
        {"-0y", 0, 0.0f, true},
        {"\t\n 1", 1, 1.0f, true},
        {"99999999999", std::numeric_limits<std::int32_t>::max(), 99999999999.0f, true},
        {"-99999999999", std::numeric_limits<std::int32_t>::min(), -99999999999.0f, true},
    };
    for (const auto& c : cases) {
        const MenuNumber n(c.text);
        EXPECT_EQ(n.intValue(), c.integer) << '"' << c.text << '"';
        EXPECT_EQ(n.floatValue(), c.real) << '"' << c.text << '"';
        EXPECT_EQ(n.boolValue(), c.boolean) << '"' << c.text << '"';
    }
}

TEST(MenuNumberTest, NumberAndItsTextReadAlike) {
    const std::pair<Number, const char*> cases[] = {{Number(3), "3"}, {Number(2.5), "2.5"}, {Number(0), "0"}};
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(MenuNumber(number).intValue(), MenuNumber(text).intValue()) << text;
        EXPECT_EQ(MenuNumber(number).floatValue(), MenuNumber(text).floatValue()) << text;
        EXPECT_EQ(MenuNumber(number).boolValue(), MenuNumber(text).boolValue()) << text;
    }
}

TEST(MenuNumberTest, AbsentReadsAsZeroAndNo) {
    const std::optional<MenuNumber> none;
    EXPECT_EQ(vbase::intValue(none), 0);
    EXPECT_EQ(vbase::floatValue(none), 0.0f);
    EXPECT_FALSE(vbase::boolValue(none));
}

TEST(MenuNumberTest, ValueFormKeepsTextOrNumber) {
    EXPECT_EQ(MenuNumber("3").toValue(), pf::Value("3"));
    EXPECT_EQ(MenuNumber(Number(3)).toValue(), pf::Value(3));
    EXPECT_EQ(MenuNumber::fromValue(pf::Value("x")), MenuNumber("x"));
    EXPECT_EQ(MenuNumber::fromValue(pf::Value(2.5)), MenuNumber(Number(2.5)));
    // Only text and numbers convert; a boolean or an empty value gives no menu number.
    EXPECT_FALSE(MenuNumber::fromValue(pf::Value(true)));
    EXPECT_FALSE(MenuNumber::fromValue(pf::Value()));
}

}  // namespace
