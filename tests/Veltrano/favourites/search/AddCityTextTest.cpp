/*
 * Checks the text helpers behind the city search field with literal inputs: trimming, counting
 * characters in UTF-8 and lower-casing. The last one feeds the command lookup, which is tested on
 * lower-cased text, so typed commands match in any mix of cases.
 */
#include "Veltrano/favourites/search/AddCityText.h"

#include <gtest/gtest.h>

namespace {

using app::AddCityText;

TEST(AddCityTextTest, TrimsBlanksAndTabsOnly) {
    EXPECT_EQ(AddCityText::trimmed(" \t Ber lin\t "), "Ber lin");
    EXPECT_EQ(AddCityText::trimmed("\nBer\n"), "\nBer\n");
    EXPECT_EQ(AddCityText::trimmed(" \t "), "");
}

TEST(AddCityTextTest, CountsCharactersNotBytes) {
    EXPECT_EQ(AddCityText::characterCount("\xC3\x96"), 1u);                // Ö
    EXPECT_EQ(AddCityText::characterCount("\xE5\x8C\x97\xE4\xBA\xAC"), 2u);  // two CJK
    EXPECT_EQ(AddCityText::characterCount("\xF0\x9F\x8C\x8D"), 1u);         // outside the basic plane
    // Neither byte can occur in valid UTF-8; each counts as one character instead of ending the
    // count.
    EXPECT_EQ(AddCityText::characterCount("\xFF\xFE"), 2u);                 // malformed bytes
}

TEST(AddCityTextTest, LowerCasesAllOfUnicodeAndMatchesCommandsWhole) {
    EXPECT_EQ(AddCityText::lowercased("\xC3\x84RHUS \xCE\xA3\xCE\x91"), "\xC3\xA4rhus \xCF\x83\xCE\xB1");
    EXPECT_EQ(AddCityText::lowercased("ISTANBUL"), "istanbul");  // not the Turkish dotless i
    struct Case {
        const char* typed;
        std::optional<AddCityText::Command> command;
    };
    // The last three must miss: a blank after the command, one before it or a missing one inside
    // is enough, as the whole text is compared.
    const Case cases[] = {
        {"SKY LUX", AddCityText::Command::BetaOn},     {"Sky Dusk", AddCityText::Command::BetaOff},
        {"OrbitLeaf", AddCityText::Command::ShowPushToken}, {"Tuck Olden Atlas", AddCityText::Command::HideLegacyMaps},
        {"sky lux ", std::nullopt},                    {" orbitleaf", std::nullopt},
        {"skylux", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(AddCityText::command(AddCityText::lowercased(c.typed)), c.command) << c.typed;
}

}  // namespace
