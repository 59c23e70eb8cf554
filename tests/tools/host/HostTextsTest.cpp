/*
 * Checks the two helpers behind the host's printed reports: one looks up words by their English
 * text and fills in placeholders, the other measures and pads text by terminal columns.
 */
#include "tools/host/HostTexts.h"

#include <gtest/gtest.h>

#include "platform/foundation/Environment.h"
#include "tests/support/TestEnvironment.h"
#include "tools/host/TextColumns.h"

namespace {

using host::HostTexts;
using host::TextColumns;

TEST(HostTextsTest, TheReportsWordsComeInTheChosenLanguage) {
    testsupport::TestEnvironment environment;
    EXPECT_EQ(HostTexts::text("Warnings"), "Warnings");
    EXPECT_EQ(HostTexts::format("Next %@ hours", 12), "Next 12 hours");

    // The language is switched after texts were already looked up in English, so later lookups
    // must follow the change.
    pf::Environment::current().setPreferredLocalization("de");
    struct Case {
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"Warnings", "Warnungen"}, {"rain", "Regen"}, {"wind", "Wind"}, {"sun", "Sonne"},
        {"Observation of %@", "Beobachtung vom %@"}, {"Next %@ hours", "Die nächsten %@ Stunden"},
        {"%@ days", "%@ Tage"}, {"News: %@ headlines, %@ unread (%@)", "Nachrichten: %@ Schlagzeilen, %@ ungelesen (%@)"},
    };
    for (const Case& c : cases) EXPECT_EQ(HostTexts::text(c.english), c.german) << c.english;
    EXPECT_EQ(HostTexts::format("%@ days", 15), "15 Tage");
    // A word the table lacks shows as itself.
    EXPECT_EQ(HostTexts::text("no such word"), "no such word");
}

TEST(TextColumnsTest, ColumnsCountWhatATerminalShowsNotBytes) {
    struct Case {
        const char* text;
        std::size_t width;
    };
    // A combining accent adds no column, so five code points make 3, while two wide characters
    // take 4. The literal with the malformed byte is split because \xffab would be read as a
    // single escape.
    const Case cases[] = {
        {"", 0}, {"Bedeckt", 7}, {"Stark bewölkt", 13}, {"-1°C", 4}, {"e\u0301te\u0301", 3}, {"東京", 4},
        {"\xff" "ab", 3},  // a malformed byte still takes a column
    };
    for (const Case& c : cases) EXPECT_EQ(TextColumns::width(c.text), c.width) << c.text;

    // Padding is 16 - 13 = 3 spaces, although the text has 14 bytes; text wider than its column
    // stays uncut.
    EXPECT_EQ(TextColumns::left("Stark bewölkt", 16), "Stark bewölkt   ");
    EXPECT_EQ(TextColumns::left("Bedeckt", 16), "Bedeckt         ");
    EXPECT_EQ(TextColumns::right("-1°C", 7), "   -1°C");
    EXPECT_EQ(TextColumns::left("longer than the column", 4), "longer than the column");
}

}  // namespace
