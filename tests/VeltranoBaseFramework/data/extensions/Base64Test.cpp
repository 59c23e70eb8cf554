/*
 * Pins down the Base64 encoder and decoder with short known texts and a round trip over the 256
 * byte values. The decoder must put up with foreign characters and missing padding, while the
 * encoder must pad and break lines. Two helpers turn literals into the argument shapes needed:
 * bytes makes an owning buffer, span a view.
 */
#include "VeltranoBaseFramework/data/extensions/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

pf::Data bytes(std::string_view text) { return pf::Data(text.begin(), text.end()); }

// Borrows the characters without copying, so the result is valid only while they live; the
// literals used here last for the whole program.
std::span<const std::uint8_t> span(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(Base64, DecodingSkipsWhatIsNotInTheAlphabet) {
    struct Case {
        std::string_view text;
        std::string_view decoded;
    };
    const Case cases[] = {
        {"TWFu", "Man"},
        {"TWE=", "Ma"},
        {"TQ==", "M"},
        {"TW\nFu", "Man"},
        {"TWFu\n", "Man"},
        {"T W\tF u", "Man"},
        {"TWFu\r\nTWFu", "ManMan"},
        {"TWE", "Ma"},           // a group of three without padding
        {"TQ", "M"},             // a group of two without padding
        {"TWFuT", "Man"},        // a single left-over character gives nothing
        {"TWFu====", "Man"},
        {"\xC3\xA4TWFu\xFF", "Man"},
        {"", ""},
        {"====", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vbase::NewBase64Decode(span(c.text)), bytes(c.decoded)) << c.text;
    }
}

TEST(Base64, EncodingPadsTheLastGroup) {
    struct Case {
        std::string_view data;
        std::string_view text;
    };
    const Case cases[] = {{"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"Mann", "TWFubg=="}};
    for (const Case& c : cases) {
        EXPECT_EQ(vbase::NewBase64Encode(span(c.data), true), c.text) << c.data;
        EXPECT_EQ(vbase::base64EncodedString(bytes(c.data)), c.text) << c.data;
    }
}

TEST(Base64, LinesHoldFortyEightBytes) {
    const pf::Data line(48, 0xA5);
    const std::string one = vbase::NewBase64Encode(line, true);
    EXPECT_EQ(one.size(), 64u);
    EXPECT_EQ(one.find('\r'), std::string::npos);

    // 48 bytes make 48 / 3 * 4 = 64 characters, one full line. The 49th byte opens a second line
    // after CR LF, and 0xA5 alone encodes as pQ==.
    const std::string more = vbase::NewBase64Encode(pf::Data(49, 0xA5), true);
    ASSERT_EQ(more.size(), 64u + 2 + 4);
    EXPECT_EQ(more.substr(64, 2), "\r\n");
    EXPECT_EQ(more.substr(66), "pQ==");

    const std::string two = vbase::NewBase64Encode(pf::Data(96, 0xA5), true);
    EXPECT_EQ(two.size(), 64u + 2 + 64);
    EXPECT_NE(two.back(), '\n');

    // Without line breaks the 49 bytes are 17 groups of four, 68 characters.
    EXPECT_EQ(vbase::NewBase64Encode(pf::Data(49, 0xA5), false).size(), 68u);
}

TEST(Base64, EveryByteSurvivesTheRoundTrip) {
    pf::Data all;
    for (int i = 0; i < 256; ++i) {
        all.push_back(static_cast<std::uint8_t>(i));
    }
    EXPECT_EQ(vbase::dataFromBase64String(vbase::base64EncodedString(all)), all);
}

TEST(Base64, TextsThatAreNotASCIIGiveNoBytes) {
    EXPECT_EQ(vbase::dataFromBase64String("TWFu"), bytes("Man"));
    // Here the ä voids the whole text, whereas NewBase64Decode skips such bytes and would still
    // give Man.
    EXPECT_TRUE(vbase::dataFromBase64String("TWFuä").empty());
}

}  // namespace
