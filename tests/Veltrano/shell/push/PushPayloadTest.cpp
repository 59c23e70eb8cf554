/*
 * Checks how the application delegate treats a push handed to it directly, and the payload helpers
 * behind that. The fixture launches an application with fake neighbours, which record the web
 * pages made, so a test can tell an alert, an opened page and a refused link apart by looking at
 * what the root presents and at that record. Payloads come in two forms, a popup at the top level
 * or one inside "payload", and the tests use both.
 */
#include <gtest/gtest.h>

#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/push/PushPayload.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controller/NavigationController.h"
#include "platform/ui/presentation/AlertController.h"
#include "platform/ui/testing/Gallery.h"
#include "platform/ui/view/Window.h"
#include "tests/support/TestEnvironment.h"

using app::PushPayload;
using pf::ui::Application;

namespace {

// A null argument leaves its key out altogether instead of storing an empty value. That is how the
// tests build a popup without a title.
pf::Dictionary popup(const char* link, const char* title) {
    pf::Dictionary record;
    if (link) record["link"] = pf::Value(link);
    if (title) record["title"] = pf::Value(title);
    return record;
}

class PushPayloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        shelltest::registerTabStoryboards();
        delegate_ = std::make_shared<app::AppDelegate>(app::AppSettings{}, fakes_.neighbours());
        application_.setDelegate(delegate_);
        application_.launch({"Veltrano", "-ui_testing"});
        delegate_->dataStore()->timer()->invalidate();
        // Work posted by the launch is run before the clock moves, so it is handled at the earlier
        // time.
        pf::RunLoop::main().runUntilIdle();
        // Past the quiet time after the activation.
        env_.clock().advance(11);
    }
    void TearDown() override { application_.setDelegate(nullptr); }

    // The pointer is not owning and is null when nothing is presented. Ask again after each run of
    // the loop, since the presented controller may have changed.
    pf::ui::ViewController* presented() { return delegate_->rootViewController()->presentedViewController(); }
    void push(const pf::Dictionary& content) {
        delegate_->didReceiveRemoteNotification(application_, content);
        pf::RunLoop::main().runUntilIdle();
    }

    testsupport::TestEnvironment env_;
    shelltest::AppFakes fakes_;
    Application application_;
    std::shared_ptr<app::AppDelegate> delegate_;
};

}  // namespace

TEST_F(PushPayloadTest, ContainersOfBothForms) {
    pf::Dictionary top = {{"popup", pf::Value(popup("https://a.example/1", "One"))},
                          {"payload", pf::Value(pf::Dictionary{{"popup", pf::Value(popup("https://b.example", "Two"))}})}};
    // With both keys present the outer dictionary comes back whole, so the popup titled "One" goes
    // before the one titled "Two".
    EXPECT_EQ(PushPayload::containerOf(top), top);
    pf::Dictionary text = {{"payload", pf::Value(std::string(R"({"popup":{"link":"https://c.example","title":"T"}})"))}};
    auto container = PushPayload::containerOf(text);
    ASSERT_TRUE(container);
    // The container is the dictionary around the popup, not the popup itself.
    EXPECT_TRUE(container->count("popup"));
    // No container results from text that does not parse, from a payload that is neither text nor
    // a dictionary, or from user info with neither key.
    EXPECT_FALSE(PushPayload::containerOf({{"payload", pf::Value("not json")}}));
    EXPECT_FALSE(PushPayload::containerOf({{"payload", pf::Value(3)}}));
    EXPECT_FALSE(PushPayload::containerOf({{"aps", pf::Value(pf::Dictionary{})}}));
}

TEST_F(PushPayloadTest, OnlySafeLinksOpen) {
    const std::string site = "https://www.veltrano.example";
    EXPECT_TRUE(PushPayload::isAcceptableLink("https://news.example/a", site));
    // Plain http passes for the site's own host, while the same scheme on news.example is refused
    // in the next line. With https the host need not match.
    EXPECT_TRUE(PushPayload::isAcceptableLink("http://www.veltrano.example/a", site));
    EXPECT_FALSE(PushPayload::isAcceptableLink("http://news.example/a", site));
    EXPECT_FALSE(PushPayload::isAcceptableLink("javascript:alert(1)", site));
    // The address is 21 + 2100 = 2121 characters long. Its scheme and host are those accepted in
    // the first check, so the length is what gets it refused.
    EXPECT_FALSE(PushPayload::isAcceptableLink("https://news.example/" + std::string(2100, 'a'), site));
}

TEST_F(PushPayloadTest, APushInUseAsksFirstAndViewOpensThePage) {
    push({{"popup", pf::Value(popup("https://news.example/story", "Storm tonight"))}});
    auto* alert = dynamic_cast<pf::ui::AlertController*>(presented());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Information");
    EXPECT_EQ(alert->message(), "Storm tonight");
    EXPECT_EQ(alert->actionTitles(), (std::vector<std::string>{"Cancel", "View"}));
    pf::ui::testing::Gallery gallery(VELTRANO_GALLERY);
    // The picture is written while the alert is still up, before "View" is pressed.
    EXPECT_FALSE(gallery.write(*delegate_->window(), "shell_push_information_alert"));

    alert->pressAction(*alert->actionWithTitle("View"));
    pf::RunLoop::main().runUntilIdle();
    auto* navigation = dynamic_cast<pf::ui::NavigationController*>(presented());
    ASSERT_TRUE(navigation);
    // Exactly one page was made, and the popup's title is both the alert's message and the page's
    // title.
    ASSERT_EQ(fakes_.webPages.size(), 1u);
    EXPECT_EQ(fakes_.webPages.front()->currentRequest->absoluteString(), "https://news.example/story");
    EXPECT_EQ(fakes_.webPages.front()->title(), "Storm tonight");
    EXPECT_TRUE(fakes_.webPages.front()->pageScaling);
}

TEST_F(PushPayloadTest, WithoutTitleThePageOpensAtOnceAndUnsafeLinksNever) {
    application_.setApplicationIconBadgeNumber(4);
    push({{"payload", pf::Value(std::string(R"({"popup":{"link":"https://news.example/b"}})"))}});
    EXPECT_TRUE(dynamic_cast<pf::ui::NavigationController*>(presented()));
    // Clears the root, so that anything presented in the loop below must come from a refused link.
    presented()->dismissViewController(false);
    pf::RunLoop::main().runUntilIdle();

    for (const char* link : {"javascript:alert(1)", "http://news.example/plain"}) {
        push({{"popup", pf::Value(popup(link, nullptr))}});
        EXPECT_FALSE(presented()) << link;
    }
    // The one page is from the first push: for the refused links no page was even made.
    EXPECT_EQ(fakes_.webPages.size(), 1u);
}

TEST_F(PushPayloadTest, InTheBackgroundThePageFollowsAfterADelayWithoutAlert) {
    application_.enterBackground();
    // The popup has a title, which in use would bring up the alert first. In the background the
    // title must not lead to one.
    delegate_->didReceiveRemoteNotification(application_, {{"popup", pf::Value(popup("https://n.example", "T"))}});
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(fakes_.webPages.empty());
    // Nothing has opened once the loop is idle, and one page is there after 1.5 seconds, so the
    // delay lies between the two. It is the run loop's time that is advanced here, not the
    // environment's clock.
    pf::RunLoop::main().advance(1.5);
    pf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(fakes_.webPages.size(), 1u);
    EXPECT_FALSE(dynamic_cast<pf::ui::AlertController*>(presented()));
}
