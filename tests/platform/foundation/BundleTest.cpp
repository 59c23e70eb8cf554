/*
 * Exercises resource lookup and localized strings on a fixture folder, and the string table parser
 * on bytes held in memory. The fixture points the shared Environment's resource root at that
 * folder, and kit() then fetches the TestKit bundle from it. The language test switches the
 * preferred localization in the same Environment between lookups. The parser tests need neither
 * and check the parsed table or the reported error.
 */
#include "platform/foundation/Bundle.h"

#include <gtest/gtest.h>

#include "platform/foundation/Environment.h"
#include "tests/support/TestEnvironment.h"

namespace {

pf::Data bytes(const std::string& text) { return pf::Data(text.begin(), text.end()); }

class BundleTest : public ::testing::Test {
protected:
    // env is a member, so it is already built when this body sets the resource root.
    BundleTest() { pf::Environment::current().setResourceRoot(testsupport::TestEnvironment::fixture("bundle")); }
    testsupport::TestEnvironment env;
    const pf::Bundle& kit() { return pf::Bundle::forDeliverable("TestKit"); }
};

TEST_F(BundleTest, FindsResourcesByNameAndExtension) {
    EXPECT_EQ(kit().resourcePath(), testsupport::TestEnvironment::fixture("bundle/TestKit"));
    EXPECT_EQ(kit().pathForResource("Cities", "plist"), kit().resourcePath() / "Cities.plist");
    EXPECT_EQ(kit().pathForResource("meteoDB.sqlite", ""), kit().resourcePath() / "meteoDB.sqlite");
    EXPECT_FALSE(kit().pathForResource("Cities", "json"));
    EXPECT_FALSE(kit().pathForResource("", ""));
    // Compares addresses: asking for the same name twice must give the same Bundle object.
    EXPECT_EQ(&kit(), &pf::Bundle::forDeliverable("TestKit"));
}

TEST_F(BundleTest, LooksUpThePreferredLanguageThenEnglishThenTheKey) {
    pf::Environment::current().setPreferredLocalization("de");
    // "only.en" falls back to English and "untranslated" to the key itself. The literal is split
    // after \xbc because the "be" that follows would be read as more hex digits.
    const std::pair<const char*, const char*> german[] = {
        {"min", "Min."},
        {"NNE", "NNO"},
        {"storm", "Gewitter \xc3\xbc" "ber Berlin \xf0\x9f\x8c\xa9"},
        {"only.en", "English only"},
        {"untranslated", "untranslated"},
    };
    for (const auto& [key, text] : german) EXPECT_EQ(kit().localizedString(key), text) << key;
    EXPECT_EQ(kit().localizedString("celsius", "Units"), "\xc2\xb0" "C");
    EXPECT_EQ(kit().localizedString("rain", "Units"), "Regen \xf0\x9f\x8c\xa7");

    pf::Environment::current().setPreferredLocalization("fr");
    EXPECT_EQ(kit().localizedString("min"), "min");
    EXPECT_EQ(kit().localizedString("quote"), "He said \"hi\"\nthen left");
    EXPECT_EQ(kit().localizedString("a", "Broken"), "a");
    EXPECT_EQ(kit().localizedString("min", "NoSuchTable"), "min");
}

TEST(LocalizedStringsTest, ReadsTheClassicTextForm) {
    // Covers a byte order mark, both comment forms, escapes and a repeated key: the later value
    // replaces the first, so one entry remains.
    auto table = pf::LocalizedStrings::parse(bytes("\xEF\xBB\xBF// c\n\"k\"=\"v\";/* x */\"k\" = \"w\\t\\\\\";\n"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 1u);
    EXPECT_EQ(*table->find("k"), "w\t\\");
    EXPECT_EQ(table->find("missing"), nullptr);
    // Empty input is a valid table without entries, not a failure.
    EXPECT_EQ(pf::LocalizedStrings::parse({})->size(), 0u);
}

TEST(LocalizedStringsTest, RefusesMalformedTablesWithTheLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"\"a\" = \"b\"\n\"c\" = \"d\";", "expected ';' at line 2"},
        {"\"a\" \"b\";", "expected '=' at line 1"},
        {"\"a\" = b;", "expected '\"' at line 1"},
        {"\"a\" = \"b;\n", "unterminated string at line 2"},
        {"/* open\n\n", "unterminated comment at line 1"},
        {"\"a\" = \"\\U12\";", "bad \\U escape at line 1"},
    };
    for (const auto& [text, problem] : cases) {
        pf::Error error;
        EXPECT_FALSE(pf::LocalizedStrings::parse(bytes(text), &error)) << text;
        EXPECT_EQ(error.localizedDescription(), problem) << text;
    }
    pf::Error error;
    // These bytes are not valid UTF-8. The test asks that an error is set, not for its wording.
    EXPECT_FALSE(pf::LocalizedStrings::parse(pf::Data{0xFF, 0xFE, 0x22}, &error));
    EXPECT_TRUE(error);
}

}  // namespace
