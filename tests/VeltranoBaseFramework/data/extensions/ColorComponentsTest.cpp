/*
 * Checks building colours from 8-bit numbers and hex texts, and reading them back as components
 * and as text. On the way in an 8-bit value is divided by 255; on the way out the component is
 * multiplied by 255 and cut to a whole number.
 */
#include "VeltranoBaseFramework/data/extensions/ColorComponents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ColorComponents, HexValueSplitsIntoEightBitComponents) {
    const pf::Color orange = vbase::colorWithHexValue(0xFF8000);
    EXPECT_EQ(vbase::redComponent(orange), 1.0);
    EXPECT_EQ(vbase::greenComponent(orange), 128 / 255.0);
    EXPECT_EQ(vbase::blueComponent(orange), 0.0);
    EXPECT_EQ(orange.alpha(), 1.0);
    EXPECT_EQ(vbase::asHex(orange), "#ff8000");
    // Bits above the lowest 24 are ignored, so a leading byte such as 0xAB is not read as alpha.
    EXPECT_EQ(vbase::colorWithHexValue(0xAB123456), vbase::colorWithHexValue(0x123456));
}

TEST(ColorComponents, EightBitComponentsAreDividedBy255) {
    EXPECT_EQ(vbase::colorWith8BitRed(255, 0, 51, 0.5), pf::Color(1.0, 0.0, 0.2, 0.5));
}

TEST(ColorComponents, HexStringsMustBeAHashAndSixDigits) {
    struct Case {
        const char* text;
        std::optional<pf::Color> color;
    };
    const Case cases[] = {
        {"#FF8000", vbase::colorWith8BitRed(255, 128, 0, 0.25)},
        {"#0a0B0c", vbase::colorWith8BitRed(10, 11, 12, 0.25)},
        {"FF8000", std::nullopt},
        {"#FF800", std::nullopt},
        {"#FF80001", std::nullopt},
        {"#GG8000", std::nullopt},
        {"#+f8000", std::nullopt},
        {"#ff 000", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vbase::colorWithHexString(c.text, 0.25), c.color) << c.text;
    }
}

TEST(ColorComponents, HexTextDropsTheFraction) {
    struct Case {
        pf::Color color;
        const char* hex;
    };
    // 0.999 * 255 = 254.7 gives fe and 0.5 * 255 = 127.5 gives 7f. Out-of-range components are
    // clamped to ff or 00, and not-a-number becomes 00.
    const Case cases[] = {
        {pf::Color(0.999, 0.5, 0.0), "#fe7f00"},
        {vbase::colorWith8BitRed(1, 2, 254, 1), "#0102fe"},
        {pf::Color(2.0, -1.0, std::nan("")), "#ff0000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vbase::asHex(c.color), c.hex);
    }
}

}  // namespace
