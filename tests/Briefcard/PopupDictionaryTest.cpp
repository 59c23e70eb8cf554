/*
 * Checks how popupDictionary finds the popup in a push's user info and when it logs a parse error.
 * The user info is parsed from JSON, found reduces the result to its link or a short mark, and the
 * table compares that mark and the log with what is expected. Expected error lines are made by
 * parsing the same payload text again, so the parser's wording isn't repeated here. The log is
 * shared, so it is emptied before each test and each table row.
 */
#include "Briefcard/NotificationViewController.h"

#include <gtest/gtest.h>

#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/JSON.h"
#include "tests/support/TestEnvironment.h"

namespace {

using briefcard::NotificationViewController;

// The text must hold an object at its top level; otherwise a failure is recorded and an empty
// dictionary returned, so that the test can go on. The result is a copy, which a test may change,
// as the UTF-8 test does with its payload.
pf::Dictionary userInfo(const std::string& json) {
    auto parsed = pf::JSON::parse(json);
    EXPECT_TRUE(parsed && parsed->dictionary()) << json;
    return parsed && parsed->dictionary() ? *parsed->dictionary() : pf::Dictionary{};
}

// The link of the popup found, "none" when there is no popup, "-" for a popup without link text.
std::string found(const pf::Dictionary& info) {
    const auto popup = NotificationViewController::popupDictionary(info);
    if (!popup) return "none";
    auto link = popup->find("link");
    return link == popup->end() ? "-" : link->second.stringValue().value_or("-");
}

// Builds the expected log line from the parser's own message for this text. Fragments are allowed
// so that a bare number or string, which the table treats as valid payload text, doesn't count as
// an error. The text passed in must fail to parse.
std::string parseErrorLine(const std::string& payloadText) {
    pf::Error error;
    EXPECT_FALSE(pf::JSON::parse(payloadText, pf::JSON::ReadOptions{.allowFragments = true}, &error));
    return "**** Error parsing json string : " + error.localizedDescription();
}

// `link` uses the marks of found, so it may also be "none" or "-". `json` is a std::string because
// the deep row is put together at run time.
struct PopupCase {
    const char* what;
    std::string json;
    std::string link;
    bool logsParseError;
};

class PopupDictionaryTest : public ::testing::Test {
protected:
    void SetUp() override { pf::CrashReporter::shared().clear(); }
    std::vector<std::string> lines() const { return pf::CrashReporter::shared().lines(); }
    testsupport::TestEnvironment environment;
};

// Payload text that parses to an object, or a payload that is a dictionary, decides alone: without
// a popup dictionary in it the answer is none, whatever lies elsewhere. Other payloads, or none,
// lead to a search of the whole user info. A dictionary's own popup comes before its values, the
// values are taken in sorted key order, and lists aren't entered. With keys "zz" and "aa", for
// example, the popup below "aa" is found although "zz" is written first.
TEST_F(PopupDictionaryTest, Table) {
    // 600 lists inside one another are balanced JSON but exceed the parser's 512 levels. As quoted
    // payload text they don't trouble the outer parse in userInfo, so the error arises when the
    // payload itself is parsed.
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    const PopupCase cases[] = {
        {"payload text with a popup", R"({"payload":"{\"popup\":{\"link\":\"https://n.example/1\"}}"})",
         "https://n.example/1", false},
        {"payload text wins over a popup elsewhere",
         R"({"payload":"{\"popup\":{\"link\":\"https://n.example/in\"}}","popup":{"link":"https://n.example/out"}})",
         "https://n.example/in", false},
        {"payload text of an object without popup: no search",
         R"({"payload":"{\"title\":\"x\"}","popup":{"link":"https://n.example/out"}})", "none", false},
        {"payload text whose popup is no dictionary: no search",
         R"({"payload":"{\"popup\":\"https://n.example/2\"}","popup":{"link":"https://n.example/out"}})", "none", false},
        {"top-level popup, no payload", R"({"popup":{"link":"https://n.example/3","title":"T"}})", "https://n.example/3",
         false},
        {"payload dictionary with a popup", R"({"payload":{"popup":{"link":"https://n.example/4"}}})",
         "https://n.example/4", false},
        {"payload dictionary without popup ignores one elsewhere",
         R"({"payload":{"title":"x"},"popup":{"link":"https://n.example/out"},"deep":{"popup":{"link":"https://n.example/d"}}})",
         "none", false},
        {"payload dictionary whose popup is no dictionary",
         R"({"payload":{"popup":[1,2]},"popup":{"link":"https://n.example/out"}})", "none", false},
        {"bad JSON text with a popup elsewhere",
         R"({"payload":"{\"popup\": {","other":{"popup":{"link":"https://n.example/5"}}})", "https://n.example/5", true},
        {"number fragment searches", R"({"payload":"42","popup":{"link":"https://n.example/6"}})", "https://n.example/6",
         false},
        {"list fragment searches", R"({"payload":"[1,{\"popup\":{}}]","x":{"popup":{"link":"https://n.example/7"}}})",
         "https://n.example/7", false},
        {"text fragment searches", R"({"payload":"\"plain\"","popup":{"link":"https://n.example/8"}})",
         "https://n.example/8", false},
        {"payload of another kind searches", R"({"payload":7,"popup":{"link":"https://n.example/9"}})",
         "https://n.example/9", false},
        {"nested popups: the outer wins",
         R"({"a":{"popup":{"link":"https://n.example/outer","popup":{"link":"https://n.example/inner"}},"b":{"popup":{"link":"https://n.example/b"}}}})",
         "https://n.example/outer", false},
        {"a map's own popup before its values",
         R"({"popup":{"link":"https://n.example/own"},"a":{"popup":{"link":"https://n.example/a"}}})",
         "https://n.example/own", false},
        {"values in sorted key order", R"({"zz":{"popup":{"link":"https://n.example/z"}},"aa":{"x":{"popup":{"link":"https://n.example/a"}}}})",
         "https://n.example/a", false},
        {"a popup that is no dictionary is searched past",
         R"({"popup":"x","m":{"popup":{"link":"https://n.example/m"}}})", "https://n.example/m", false},
        {"popup without link", R"({"popup":{"title":"T"}})", "-", false},
        {"nothing anywhere", R"({"aps":{"alert":"Hi"},"list":[{"popup":{"link":"https://n.example/l"}}]})", "none", false},
        {"payload text nested past 512 levels", R"({"payload":")" + deep + R"(","popup":{"link":"https://n.example/deep"}})",
         "https://n.example/deep", true},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.what);
        pf::CrashReporter::shared().clear();
        const pf::Dictionary info = userInfo(c.json);
        EXPECT_EQ(found(info), c.link);
        const auto logged = lines();
        if (!c.logsParseError) {
            // The streamed message is evaluated just when the check fails, and then the log has a
            // first line, so front() is never called on an empty list.
            EXPECT_TRUE(logged.empty()) << logged.front();
            continue;
        }
        ASSERT_EQ(logged.size(), 1u);
        // Rows that expect a parse error must have a text payload, because both the key and its
        // string value are taken without a check.
        const std::string payloadText = *info.at("payload").stringValue();
        EXPECT_TRUE(logged[0].ends_with(" $ " + parseErrorLine(payloadText))) << logged[0];
    }
}

// The texts are a lead byte without its continuation, JSON with a byte that UTF-8 doesn't use, and
// an encoded surrogate. They are stored straight into the dictionary, so the JSON parser in
// userInfo never sees them. In contrast to bad JSON, they lead to the search without a logged
// error.
TEST_F(PopupDictionaryTest, PayloadTextThatIsNoUTF8SearchesWithoutALogLine) {
    pf::Dictionary info = userInfo(R"({"popup":{"link":"https://n.example/u"}})");
    for (const char* bytes : {"\xc3\x28", "{\"popup\":{\"link\":\"https://n.example/p\xff\"}}", "\xed\xa0\x80"}) {
        info["payload"] = pf::Value(std::string(bytes));
        EXPECT_EQ(found(info), "https://n.example/u");
    }
    EXPECT_TRUE(lines().empty());
}

TEST_F(PopupDictionaryTest, ErrorDescriptionIsLoggedAsTextNotAsAFormat) {
    // The payload's own text appears in the parser's message; its % signs must come through.
    const pf::Dictionary info = userInfo(R"({"payload":"%s%@%n {"})");
    // There is no popup elsewhere in this user info, so the search that follows the parse error
    // ends empty.
    EXPECT_EQ(found(info), "none");
    const auto logged = lines();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(logged[0].ends_with(" $ " + parseErrorLine("%s%@%n {"))) << logged[0];
}

}  // namespace
