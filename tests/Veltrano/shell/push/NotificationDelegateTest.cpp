/*
 * Checks the way from a push's user info to a page on the screen. The first two tests call the
 * popup lookup directly with hand-built dictionaries. The fixture tests launch a whole application
 * delegate, let the simulator deliver pushes and answer them, and then read the log lines, the
 * banner options and the controller the root presents. A push is delivered under an identifier
 * before the test responds to that identifier, and the main loop runs until idle before results
 * are read.
 */
#include <gtest/gtest.h>

#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/push/NotificationDelegate.h"
#include "Veltrano/shell/store/DataStoreNotifications.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/services/NotificationOptions.h"
#include "platform/services/NotificationSimulator.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/view/Window.h"
#include "platform/ui/web/BrowserViewController.h"
#include "tests/support/TestEnvironment.h"

using app::NotificationDelegate;

namespace {

pf::Dictionary popup(const char* link) { return {{"link", pf::Value(link)}, {"title", pf::Value("T")}}; }

// Wraps the popup in `depth` dictionaries from the inside out: depth 0 gives {"popup": inner},
// depth 2 gives {"k": {"k": {"popup": inner}}}.
pf::Dictionary nested(int depth, const pf::Dictionary& inner) {
    pf::Dictionary dict = {{"popup", pf::Value(inner)}};
    for (int level = 0; level < depth; ++level) dict = {{"k", pf::Value(dict)}};
    return dict;
}

}  // namespace

TEST(NotificationDelegateTest, PopupIsFoundWhereThePayloadPutsIt) {
    // The top-level popup wins when there is no payload.
    auto top = NotificationDelegate::popupDictionaryFromUserInfo({{"popup", pf::Value(popup("https://a.example"))}});
    // ASSERT rather than EXPECT, because the next line dereferences the result, which is empty
    // when no popup is found.
    ASSERT_TRUE(top);
    EXPECT_EQ(top->at("link"), pf::Value("https://a.example"));
    // The payload as JSON text.
    auto text = NotificationDelegate::popupDictionaryFromUserInfo(
        {{"payload", pf::Value(std::string(R"({"popup":{"link":"https://b.example"}})"))}});
    ASSERT_TRUE(text);
    EXPECT_EQ(text->at("link"), pf::Value("https://b.example"));
    // A payload that is not JSON: the whole user info is searched.
    pf::Dictionary deep = nested(2, popup("https://c.example"));
    // The key goes beside the outermost "k", so the popup still sits two levels down and can be
    // reached only by descending.
    deep["payload"] = pf::Value("not json");
    auto found = NotificationDelegate::popupDictionaryFromUserInfo(deep);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->at("link"), pf::Value("https://c.example"));
    // No payload and no popup (the local weather notice): no deep search.
    EXPECT_FALSE(NotificationDelegate::popupDictionaryFromUserInfo(nested(1, popup("https://d.example"))));
}

TEST(NotificationDelegateTest, DeepSearchStopsAtSixteenLevels) {
    // The two calls pin the limit from both sides: a popup below 16 "k" keys is found, one below
    // 17 is not.
    EXPECT_TRUE(NotificationDelegate::findPopupInDictionary(nested(16, popup("https://e.example"))));
    EXPECT_FALSE(NotificationDelegate::findPopupInDictionary(nested(17, popup("https://e.example"))));
}

namespace {

// The delegate set up by the launch's push set-up, driven through the notification simulator:
// the user allowed notifications, the application is active.
class NotificationDelegateCentreTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::registerTabStoryboards();
        delegate_ = std::make_shared<app::AppDelegate>(app::AppSettings{}, fakes_.neighbours());
        application_.setDelegate(delegate_);
        application_.launch({"Veltrano"});
        // Stopped before the loop runs below, so that the data store's timer does not fire in the
        // middle of a test.
        delegate_->dataStore()->timer()->invalidate();
        pf::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(notifications_.pendingAuthorizationPrompt());
        // The answer comes back on a worker and is posted on the main queue: wait for that notice.
        bool answered = false;
        // The observer is added before the prompt is answered, so the notice cannot come too early
        // to be seen. It writes to the local flag by reference, which is why the wait happens in
        // this same function.
        auto token = pf::NotificationCenter::defaultCenter().addObserver(
            app::OVApplicationRequestedNotificationsAuthorization, nullptr, [&](const pf::Notification&) { answered = true; });
        ASSERT_FALSE(notifications_.answerAuthorizationPrompt(true));
        ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return answered; }));
        pf::RunLoop::main().runUntilIdle();
        // Drops what the launch logged, so that logged() sees lines from the test itself.
        pf::CrashReporter::shared().clear();
        // Screens reach the delegate through the shared application.
        pf::ui::Application::shared().setDelegate(delegate_);
    }
    // Undoes both setDelegate calls of SetUp. The shared application is not a member of the
    // fixture, so without this the next test would start with this test's delegate still set.
    void TearDown() override {
        pf::ui::Application::shared().setDelegate(nullptr);
        application_.setDelegate(nullptr);
    }

    void push(const std::string& identifier, const pf::Dictionary& userInfo) {
        pf::NotificationContent content;
        content.title = "News";
        content.categoryIdentifier = "NEWS";
        content.userInfo = userInfo;
        // A true result counts as a failure here. The ASSERT leaves push() alone, not the calling
        // test, which goes on with its next line.
        ASSERT_FALSE(notifications_.receiveRemoteNotification(identifier, content));
        pf::RunLoop::main().runUntilIdle();
    }
    // One line must hold all three parts. `start` may stand anywhere in it, and the category is
    // the one push() sets. The identifier is matched as plain text, so "n1" would also match a
    // line for "n10": keep identifiers in a test from being prefixes of each other.
    bool logged(const std::string& start, const std::string& identifier) const {
        for (const auto& line : pf::CrashReporter::shared().lines())
            if (line.find(start) != std::string::npos && line.find("identifier=" + identifier) != std::string::npos &&
                line.find("category=NEWS") != std::string::npos)
                return true;
        return false;
    }
    pf::ui::ViewController* presented() { return delegate_->rootViewController()->presentedViewController(); }

    // Members are built in this order and destroyed in reverse, so the environment exists before
    // the fakes, the simulator and the application, and outlasts them.
    testsupport::TestEnvironment env_;
    shelltest::AppFakes fakes_;
    pf::NotificationSimulator notifications_;
    pf::ui::Application application_;
    std::shared_ptr<app::AppDelegate> delegate_;
};

}  // namespace

TEST_F(NotificationDelegateCentreTest, APushInUseShowsItsBannerOnly) {
    push("n1", {{"popup", pf::Value(popup("https://news.example/1"))}});
    auto shown = notifications_.presentations();
    ASSERT_EQ(shown.size(), 1u);
    // Compared for equality, so any option added to the alert would fail the test.
    EXPECT_EQ(shown[0].options, pf::kNotificationPresentationAlert);
    EXPECT_TRUE(logged("received remote notification while app in foreground: ", "n1"));
    // Nothing opens until the user taps it.
    EXPECT_FALSE(presented());
}

TEST_F(NotificationDelegateCentreTest, TappingOpensThePopupLinkInTheBrowserOverWhatWasPresented) {
    push("n2", {{"payload", pf::Value(std::string(R"({"popup":{"link":"https://news.example/2"}})"))}});
    auto other = std::make_shared<pf::ui::ViewController>();
    // The root is already presenting something when the tap comes, so the delegate has to deal
    // with an occupied root.
    delegate_->rootViewController()->presentViewController(other, false);
    pf::RunLoop::main().runUntilIdle();
    ASSERT_FALSE(notifications_.respond("n2"));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(logged("user responded to remote notification: ", "n2"));
    // presented() gives what the root itself presents. If `other` were still there with the
    // browser on top of it, the cast would yield null and the test would fail.
    auto* browser = dynamic_cast<pf::ui::BrowserViewController*>(presented());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->modalPresentationStyle(), pf::ui::ViewController::ModalPresentationStyle::PageSheet);
    EXPECT_EQ(browser->url(), "https://news.example/2");
}

TEST_F(NotificationDelegateCentreTest, OtherActionsAndUnsafeLinksOpenNothing) {
    push("n3", {{"popup", pf::Value(popup("https://news.example/3"))}});
    // A response with a named action is logged like a tap but must not open the link, although
    // that link has the same form as the one opened in the test above.
    ASSERT_FALSE(notifications_.respond("n3", "dismiss"));
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(logged("user responded to remote notification: ", "n3"));
    EXPECT_FALSE(presented());
    for (const char* link : {"javascript:alert(1)", "http://news.example/plain", "file:///etc/passwd"}) {
        push("n4", {{"popup", pf::Value(popup(link))}});
        // The default response is the one that opened a page for "n2", so here the link alone
        // accounts for nothing being presented.
        ASSERT_FALSE(notifications_.respond("n4"));
        pf::RunLoop::main().runUntilIdle();
        EXPECT_FALSE(presented()) << link;
    }
}
