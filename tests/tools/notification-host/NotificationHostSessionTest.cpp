/*
 * Checks the options of the notification host, then runs sessions on push files and compares the
 * text they print. The fixture's run writes the JSON to the sandbox, passes on the width and the
 * scripted outcome of the page load, and leaves the output in printed and errors. A status of 0
 * means the push was shown, 2 that it could not be read.
 */
#include "tools/notification-host/NotificationHostSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/TestEnvironment.h"

namespace {

using notificationhost::NotificationHostOptions;
using notificationhost::NotificationHostSession;

TEST(NotificationHostOptionsTest, OptionsAreChecked) {
    std::string error;
    const auto parsed = NotificationHostOptions::parse({"--user-info", "p.json", "--width", "375", "--page", "fail"}, &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_DOUBLE_EQ(parsed->width, 375);
    EXPECT_EQ(parsed->page, NotificationHostOptions::Page::fail);
    // The push file is required, so the empty list and a lone valid width both fail. A width has
    // to be a number above zero, and a page outcome one of the known words.
    for (const auto& bad : std::vector<std::vector<std::string>>{{},
                                                                 {"--width", "320"},
                                                                 {"--user-info", "p", "--width", "0"},
                                                                 {"--user-info", "p", "--width", "wide"},
                                                                 {"--user-info", "p", "--page", "later"},
                                                                 {"--user-info"},
                                                                 {"--bogus", "1"}}) {
        // The first case is empty, and calling front on an empty vector is undefined, so it gets a
        // label of its own.
        EXPECT_FALSE(NotificationHostOptions::parse(bad, &error)) << (bad.empty() ? "(none)" : bad.front());
    }
}

class NotificationHostSessionTest : public ::testing::Test {
protected:
    int run(const std::string& json, double width, NotificationHostOptions::Page page = NotificationHostOptions::Page::none) {
        const auto file = environment.sandbox() / "push.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the session opens it.
        std::ofstream(file) << json;
        NotificationHostOptions options;
        options.userInfo = file.string();
        options.width = width;
        options.page = page;
        // Both streams are emptied first because a test may run twice, as the last one does; the
        // checks then see only the latest run.
        printed.str("");
        errors.str("");
        return NotificationHostSession::run(options, printed, errors);
    }

    testsupport::TestEnvironment environment;
    std::ostringstream printed;
    std::ostringstream errors;
};

TEST_F(NotificationHostSessionTest, PrintsWhatTheExpandedPushShows) {
    // The payload is a string that itself holds JSON, hence the escaped quotes: the link is
    // reached only by parsing a second time.
    ASSERT_EQ(run(R"({"aps":{"alert":{"title":"News","body":"Storm ahead"}},"payload":"{\"popup\":{\"link\":\"https://news.example/a\"}}"})",
                  320, NotificationHostOptions::Page::start),
              0);
    // Compares the whole output, so an extra line fails too. The height is one and a half times
    // the width, 320 giving 480, and the title line shows the alert's body rather than its title.
    // The page has started but not ended, so the spinner runs.
    EXPECT_EQ(printed.str(),
              "size: 320 x 480\n"
              "title: \"Storm ahead\"\n"
              "footer: \"Tap to read the full article in Veltrano!\"\n"
              "load: https://news.example/a (time-out 60 s, protocol cache policy)\n"
              "spinner: running\n");
}

TEST_F(NotificationHostSessionTest, FailedPageAndBadPayloadAreLogged) {
    // The payload cannot be parsed, which is logged, yet the link is still found in the popup
    // under another key. The alert is a plain string this time.
    ASSERT_EQ(run(R"({"aps":{"alert":"x"},"payload":"{bad","a":{"popup":{"link":"http://news.example/b"}}})", 375,
                  NotificationHostOptions::Page::fail),
              0);
    const std::string out = printed.str();
    EXPECT_NE(out.find("size: 375 x 562.5\n"), std::string::npos) << out;
    EXPECT_NE(out.find("load: http://news.example/b (time-out 60 s, protocol cache policy)\n"), std::string::npos);
    EXPECT_NE(out.find("spinner: stopped\n"), std::string::npos);
    EXPECT_NE(out.find("$ **** Error parsing json string : "), std::string::npos);
    EXPECT_NE(out.find("$ webView failed to load! : The request timed out.\n"), std::string::npos);
}

TEST_F(NotificationHostSessionTest, PushWithoutUsablePageLoadsNothing) {
    // The link has a file scheme and is not loaded, so the scripted finish has nothing to act on
    // and no log line appears.
    ASSERT_EQ(run(R"({"aps":{"alert":"Read this"},"popup":{"link":"file:///etc/passwd"}})", 320,
                  NotificationHostOptions::Page::finish),
              0);
    EXPECT_NE(printed.str().find("title: \"Read this\"\nfooter: \"Tap to read the full article in Veltrano!\"\nload: none\nspinner: stopped\n"),
              std::string::npos)
        << printed.str();
    EXPECT_EQ(printed.str().find("log:"), std::string::npos);
}

TEST_F(NotificationHostSessionTest, UnreadablePushIsRefused) {
    // Well-formed JSON whose top level is an array is refused with the same status as the cut-off
    // text below.
    EXPECT_EQ(run("[1, 2]", 320), 2);
    EXPECT_FALSE(errors.str().empty());
    EXPECT_EQ(run("{", 320), 2);
}

}  // namespace
