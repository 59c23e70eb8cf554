/*
 * Checks form-style URL encoding: a blank becomes +, so a literal + must become %2B. Letters,
 * digits and -._~ stay, and the rest is escaped per UTF-8 byte, giving %C3%A4 for ä.
 */
#include "VeltranoBaseFramework/data/extensions/URLEncode.h"

#include <gtest/gtest.h>

namespace {

TEST(URLEncode, FormStyleEncoding) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        {"a b&c", "a+b%26c"},
        {"ä", "%C3%A4"},
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"/?=+%#", "%2F%3F%3D%2B%25%23"},
        {"*'()!", "%2A%27%28%29%21"},
        {"line\nbreak\ttab", "line%0Abreak%09tab"},
        {"  ", "++"},
        {"Zürich, CH", "Z%C3%BCrich%2C+CH"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vbase::urlencode(c.text), c.encoded) << c.text;
    }
}

}  // namespace
