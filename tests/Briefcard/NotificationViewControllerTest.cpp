/*
 * Drives the notification controller with pushes written as JSON and checks what reaches its
 * labels, web view, spinner and the log. Text becomes a notification in push or pushWithLink,
 * present hands that to NotificationContentHost with a controller made by MainInterface, and the
 * tests then read the controller's outlets. Page loading is simulated: the web view's recorded
 * requests are inspected, and its start, finish and fail events are fired by hand. The crash
 * reporter is shared between tests, so its log has to be emptied before lines are counted.
 */
#include "Briefcard/NotificationViewController.h"

#include <gtest/gtest.h>

#include "Briefcard/MainInterface.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/JSON.h"
#include "platform/notifications/NotificationContentHost.h"
#include "platform/notifications/RemoteNotification.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/testing/Gallery.h"
#include "tests/support/TestEnvironment.h"

namespace {

using briefcard::MainInterface;
using briefcard::NotificationViewController;

// The footer wording expected when a test chooses no localisation; FooterFollowsTheLocalisation
// checks the German one.
constexpr const char* kFooter = "Tap to read the full article in Veltrano!";

// Text that doesn't parse records a failure with the parser's reason and yields an empty
// notification. The check is an EXPECT because gtest's ASSERT macros can't be used in a function
// that returns a value.
pf::UserNotification push(const std::string& json) {
    pf::Error error;
    auto notification = pf::RemoteNotification::fromJSON(json, &error);
    EXPECT_TRUE(notification) << error.localizedDescription();
    return notification ? *notification : pf::UserNotification{};
}

// The link is pasted into the JSON unquoted, so callers pass a complete JSON value: text needs its
// own quotes, while 42, null or an object can go in as they are. The payload is a dictionary here,
// not JSON text.
pf::UserNotification pushWithLink(const std::string& linkJSON) {
    return push(R"({"aps":{"alert":{"title":"News","body":"Storm over the coast"}},"payload":{"popup":{"link":)" +
                linkJSON + "}}}");
}

class NotificationViewControllerTest : public ::testing::Test {
protected:
    // Lines left by an earlier test would otherwise break the checks for an empty log or an exact
    // count.
    void SetUp() override { pf::CrashReporter::shared().clear(); }

    // Besides returning the controller, this stores the size it asked for in `asked`. The result
    // is null when presenting fails or the controller is of another class, so callers assert it
    // before use. The returned shared pointer keeps the controller alive after the local
    // presentation is gone.
    std::shared_ptr<NotificationViewController> present(const pf::UserNotification& notification,
                                                        MainInterface::Outlets outlets = {}, double width = 320) {
        pf::Error error;
        auto presentation = pf::NotificationContentHost::present([outlets] { return MainInterface::instantiate(outlets); },
                                                                 width, notification, &error);
        EXPECT_TRUE(presentation) << error.localizedDescription();
        if (!presentation) return nullptr;
        asked = presentation->preferredContentSize;
        return std::dynamic_pointer_cast<NotificationViewController>(presentation->controller);
    }

    std::vector<std::string> lines() const { return pf::CrashReporter::shared().lines(); }

    testsupport::TestEnvironment environment;
    // Set by the latest present call that succeeded; a failed call leaves the earlier size in
    // place.
    pf::Size asked;
};

TEST_F(NotificationViewControllerTest, ViewOf320PointsAsksFor320By480AndShowsTitleAndFooter) {
    auto controller = present(pushWithLink(R"("https://news.example/a/1")"));
    ASSERT_TRUE(controller);
    EXPECT_DOUBLE_EQ(asked.width, 320);
    EXPECT_DOUBLE_EQ(asked.height, 480);
    EXPECT_EQ(controller->titleLabel()->text(), "Storm over the coast");
    EXPECT_EQ(controller->footerLabel()->text(), kFooter);
    ASSERT_EQ(controller->webView()->loads().size(), 1u);
    // The page has been requested but no start event has been fired, so the spinner is still at
    // rest.
    EXPECT_FALSE(controller->activityView()->isAnimating());
    EXPECT_TRUE(lines().empty());
}

TEST_F(NotificationViewControllerTest, FooterFollowsTheLocalisation) {
    // The language is chosen before the controller is presented, so it is in force when the footer
    // gets its text. The link is a bare number, which loads no page and keeps the test to the
    // footer.
    pf::Environment::current().setPreferredLocalization("de");
    auto controller = present(pushWithLink("1"));
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->footerLabel()->text(), "Tippe, um den ganzen Artikel in Veltrano zu lesen!");
}

// One row of LinkTable; a null `loaded` means that the link must be refused.
struct LinkCase {
    const char* link;  // as JSON
    const char* loaded;  // the request's address, or null
};

// A link is loaded when it is text with an http or https scheme, in upper or lower case, and a
// host. Other schemes, relative paths, a missing host, a blank, empty text and values that aren't
// text load nothing. A refusal is silent: both labels are still filled and no line is logged.
TEST_F(NotificationViewControllerTest, LinkTable) {
    // Accepted addresses must reach the request exactly as written, so "HtTp" isn't turned into
    // lower case. The javascript row needs the raw string delimiter x, because the )" inside it
    // would end a plain raw string early.
    const LinkCase cases[] = {
        {R"("http://news.example/a?id=1")", "http://news.example/a?id=1"},
        {R"("https://news.example/b")", "https://news.example/b"},
        {R"("HTTPS://news.example/c")", "HTTPS://news.example/c"},
        {R"("HtTp://news.example:8080/d#top")", "HtTp://news.example:8080/d#top"},
        {R"("file:///etc/passwd")", nullptr},
        {R"x("javascript:alert(1)")x", nullptr},
        {R"("data:text/html,<b>hi</b>")", nullptr},
        {R"("veltrano://news/1")", nullptr},
        {R"("/news/relative")", nullptr},
        {R"("news/relative")", nullptr},
        {R"("//news.example/no-scheme")", nullptr},
        {R"("http:///no-host")", nullptr},
        {R"("https://news.example/with blank")", nullptr},
        {R"("")", nullptr},
        {"42", nullptr},
        {"null", nullptr},
        {R"({"href":"https://news.example/x"})", nullptr},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.link);
        // SetUp runs once for the whole table, so the log is emptied again for each row.
        pf::CrashReporter::shared().clear();
        auto controller = present(pushWithLink(c.link));
        ASSERT_TRUE(controller);
        const auto& loads = controller->webView()->loads();
        EXPECT_EQ(controller->titleLabel()->text(), "Storm over the coast");
        EXPECT_EQ(controller->footerLabel()->text(), kFooter);
        EXPECT_TRUE(lines().empty());
        if (!c.loaded) {
            EXPECT_TRUE(loads.empty());
            EXPECT_FALSE(controller->activityView()->isAnimating());
            continue;
        }
        // This must stop the test on a mismatch, since the lines below index the first request.
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].url(), c.loaded);
        EXPECT_EQ(loads[0].timeoutInterval(), 60);
        EXPECT_EQ(loads[0].cachePolicy(), pf::URLRequestCachePolicy::UseProtocolCachePolicy);
    }
}

// An alert given as plain text, without a title or body of its own, supplies the title label.
TEST_F(NotificationViewControllerTest, PushWithoutPopupShowsTitleAndFooterAndLoadsNothing) {
    auto controller = present(push(R"({"aps":{"alert":"Plain news"}})"));
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->titleLabel()->text(), "Plain news");
    EXPECT_EQ(controller->footerLabel()->text(), kFooter);
    EXPECT_TRUE(controller->webView()->loads().empty());
}

TEST_F(NotificationViewControllerTest, LaterPushLoadsAgainInTheSameWebView) {
    auto controller = present(pushWithLink(R"("https://news.example/1")"));
    ASSERT_TRUE(controller);
    // The second push goes straight to the controller already presented, so the web view's list of
    // requests grows to two instead of starting again.
    controller->didReceiveNotification(pushWithLink(R"("https://news.example/2")"));
    const auto& loads = controller->webView()->loads();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1].url(), "https://news.example/2");
}

// The spinner follows the web view's events: start sets it going, and both finish and fail stop
// it. Finishing logs nothing, while failing logs one line with the error's description.
TEST_F(NotificationViewControllerTest, StartFinishAndFailDriveTheSpinner) {
    auto controller = present(pushWithLink(R"("https://news.example/1")"));
    ASSERT_TRUE(controller);
    auto web = controller->webView();
    auto spinner = controller->activityView();
    web->fireStart();
    EXPECT_TRUE(spinner->isAnimating());
    web->fireFinish();
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(lines().empty());
    // Started a second time so that the failure has a running spinner to stop.
    web->fireStart();
    EXPECT_TRUE(spinner->isAnimating());
    // Kept as text: the description's format signs are not read.
    web->fireFail(pf::Error::withDescription("NSURLErrorDomain", -1001, "The request timed out (100% %@ %s)."));
    EXPECT_FALSE(spinner->isAnimating());
    const auto logged = lines();
    ASSERT_EQ(logged.size(), 1u);
    // Just the end of the line is compared, as the logger puts text of its own before the " $ "
    // mark.
    EXPECT_TRUE(logged[0].ends_with(" $ webView failed to load! : The request timed out (100% %@ %s).")) << logged[0];
}

// Leaves out one outlet at a time, then all four, and checks that the remaining ones still work.
// The designated initializers change the named outlet and leave the others at their defaults.
TEST_F(NotificationViewControllerTest, UnconnectedReferencesAreSkipped) {
    const auto notification = pushWithLink(R"("https://news.example/1")");
    {
        auto controller = present(notification, {.titleLabel = false});
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->titleLabel(), nullptr);
        EXPECT_EQ(controller->webView()->loads().size(), 1u);
        EXPECT_EQ(controller->footerLabel()->text(), kFooter);
    }
    {
        auto controller = present(notification, {.webView = false});
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->webView(), nullptr);
        EXPECT_EQ(controller->titleLabel()->text(), "Storm over the coast");
    }
    {
        auto controller = present(notification, {.footerLabel = false});
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->footerLabel(), nullptr);
        EXPECT_DOUBLE_EQ(asked.height, 480);
        EXPECT_EQ(controller->webView()->loads().size(), 1u);
    }
    {
        auto controller = present(notification, {.activityView = false});
        ASSERT_TRUE(controller);
        auto web = controller->webView();
        web->fireStart();
        web->fireFinish();
        web->fireFail(pf::Error::withDescription("NSURLErrorDomain", -1009, "offline"));
        // The failure is logged even without a spinner. The log hasn't been emptied since SetUp,
        // so a count of one also shows that the blocks above wrote nothing.
        EXPECT_EQ(lines().size(), 1u);
    }
    // Nothing connected at all.
    auto bare = present(notification, {false, false, false, false});
    ASSERT_TRUE(bare);
    EXPECT_DOUBLE_EQ(asked.width, 320);
    // Still the single line from the block before: presenting with nothing connected adds none.
    EXPECT_TRUE(lines().size() == 1u);
}

TEST_F(NotificationViewControllerTest, ControllerMadeInCodeHasAPlainViewAndNothingConnected) {
    // Built directly and not through MainInterface, so no outlet is ever connected. Receiving a
    // push with a valid link must then be harmless, and the controller must still ask for some
    // width.
    auto controller = std::make_shared<NotificationViewController>();
    controller->loadViewIfNeeded();
    controller->didReceiveNotification(pushWithLink(R"("https://news.example/1")"));
    EXPECT_EQ(controller->titleLabel(), nullptr);
    EXPECT_EQ(controller->webView(), nullptr);
    EXPECT_GT(controller->preferredContentSize().width, 0);
}

TEST_F(NotificationViewControllerTest, ExpandedPushIsWrittenToTheGallery) {
    pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    // The payload is JSON text inside the JSON here, hence the doubled escaping, whereas
    // pushWithLink nests a dictionary.
    auto controller = present(push(R"({"aps":{"alert":{"title":"Veltrano News","body":"Heavy rain and gales expected along the North Sea coast tonight"}},"payload":"{\"popup\":{\"link\":\"https://news.example/articles/4711-storm\",\"title\":\"Storm\"}}"})"),
                              {}, 375);
    ASSERT_TRUE(controller);
    // The picture is written between start and finish, so it shows the controller while its
    // spinner is running.
    controller->webView()->fireStart();
    EXPECT_FALSE(gallery.write(controller->view(), "briefcard-expanded-push"));
    controller->webView()->fireFinish();
    auto empty = present(push(R"({"aps":{"alert":"Nothing to read"}})"), {}, 375);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(gallery.write(empty->view(), "briefcard-push-without-page"));
}

}  // namespace
