/*
 * Checks that a content controller is built, loaded, handed a notification and sized by the host,
 * that a push's JSON turns into a notification, and that a web view records its loads and reports
 * to its delegate. The presentation tests pass a factory to `present`; the controller it makes
 * writes down each callback, so the order can be compared once the call is over. Parsing has its
 * own tests, as `present` takes a notification that is already parsed. Each test makes a
 * `TestEnvironment` first and keeps it for its whole body.
 */
#include "platform/notifications/NotificationContentHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "platform/notifications/NotificationContentExtension.h"
#include "platform/notifications/RecordingWebView.h"
#include "platform/notifications/RecordingWebViewDelegate.h"
#include "platform/notifications/RemoteNotification.h"
#include "platform/ui/controller/ViewController.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/View.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::NotificationContentHost;

// Notes the order of what the host does and the width the view loaded at.
class NotingController : public pf::ui::ViewController, public pf::NotificationContentExtension {
public:
    // The width is noted here because the host must have set it before the view loads; read later,
    // it would not show that. The size asked for reuses it with a height of 200, which the test
    // then looks for in the presentation and in the view.
    void viewDidLoad() override {
        steps.push_back("loaded");
        loadedWidth = view().bounds().width;
        setPreferredContentSize({loadedWidth, 200});
    }
    // Stores a copy, so the test can read the content after `present` has returned.
    void didReceiveNotification(const pf::UserNotification& notification) override {
        steps.push_back("received");
        received = notification;
    }
    std::vector<std::string> steps;
    double loadedWidth = 0;
    pf::UserNotification received;
};

// Lacks the `NotificationContentExtension` base, so the factory succeeds but there is nothing to
// deliver a notification to.
class PlainController : public pf::ui::ViewController {};

TEST(NotificationContentHostTest, LoadsAtTheWidthThenDeliversAndSizesTheArea) {
    testsupport::TestEnvironment environment;
    const pf::Rect screen = pf::ui::Screen::mainScreen().bounds();
    // The factory hands the controller out through this pointer, since the test needs the concrete
    // type to read `steps` and `loadedWidth`.
    std::shared_ptr<NotingController> made;
    const auto notification = pf::RemoteNotification::fromJSON(R"({"aps":{"alert":"Hello"}})");
    ASSERT_TRUE(notification);
    pf::Error error;
    auto presentation = NotificationContentHost::present(
        [&made] { return made = std::make_shared<NotingController>(); }, 300, *notification, &error);
    ASSERT_TRUE(presentation) << error.localizedDescription();
    EXPECT_EQ(made->steps, (std::vector<std::string>{"loaded", "received"}));
    EXPECT_DOUBLE_EQ(made->loadedWidth, 300);
    EXPECT_DOUBLE_EQ(presentation->preferredContentSize.height, 200);
    EXPECT_DOUBLE_EQ(made->view().bounds().height, 200);
    EXPECT_EQ(made->received.request.content.body, "Hello");
    // Laying out at a width of 300 must leave the main screen's own bounds as they were.
    EXPECT_EQ(pf::ui::Screen::mainScreen().bounds(), screen);
}

TEST(NotificationContentHostTest, RefusesWhatIsNoContentExtension) {
    testsupport::TestEnvironment environment;
    const auto notification = pf::RemoteNotification::fromUserInfo({});
    pf::Error error;
    EXPECT_FALSE(NotificationContentHost::present([] { return std::make_shared<PlainController>(); }, 320, notification, &error));
    EXPECT_TRUE(error);
    // A factory that returns null, and then an empty factory, must end in a refusal and not in a
    // crash.
    EXPECT_FALSE(NotificationContentHost::present([] { return nullptr; }, 320, notification, &error));
    EXPECT_FALSE(NotificationContentHost::present({}, 320, notification, &error));
    // The controller and the width are both acceptable here, which leaves the thread as the reason
    // to refuse. The join keeps `notification`, captured by reference, alive until the thread is
    // done.
    std::thread([&] {
        pf::Error offMain;
        EXPECT_FALSE(NotificationContentHost::present([] { return std::make_shared<NotingController>(); }, 320,
                                                      notification, &offMain));
        EXPECT_TRUE(offMain);
    }).join();
    // NaN needs its own case: each ordered comparison with it is false, so a check such as `width
    // <= 0` would let it pass.
    for (double width : {0.0, -5.0, std::nan("")}) {
        EXPECT_FALSE(NotificationContentHost::present([] { return std::make_shared<NotingController>(); }, width,
                                                      notification, &error));
    }
}

TEST(RemoteNotificationTest, AlertGivesTitleAndBodyAndTheWholePushIsTheUserInfo) {
    testsupport::TestEnvironment environment;
    auto full = pf::RemoteNotification::fromJSON(R"({"aps":{"alert":{"title":"T","body":"B"}},"payload":"x"})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->request.content.title, "T");
    EXPECT_EQ(full->request.content.body, "B");
    // `userInfo` keeps the push from its top level, so custom keys sit beside `aps` and not under
    // it.
    EXPECT_EQ(full->request.content.userInfo.at("payload").stringValue(), "x");
    EXPECT_TRUE(full->request.content.userInfo.count("aps"));

    auto text = pf::RemoteNotification::fromJSON(R"({"aps":{"alert":"Only body"}})");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->request.content.title, "");
    EXPECT_EQ(text->request.content.body, "Only body");

    // Wrong types inside an object are tolerated and leave the body empty; the parse itself still
    // succeeds.
    for (const char* odd : {R"({"aps":5})", R"({"aps":{"alert":[1]}})", R"({"aps":{"alert":{"title":3}}})", "{}"}) {
        auto parsed = pf::RemoteNotification::fromJSON(odd);
        ASSERT_TRUE(parsed) << odd;
        EXPECT_EQ(parsed->request.content.body, "") << odd;
    }
    pf::Error error;
    // The first two are valid JSON but no object, the last two are not complete JSON; both kinds
    // fail and set the error.
    for (const char* bad : {"[1]", "42", "{", ""}) {
        EXPECT_FALSE(pf::RemoteNotification::fromJSON(bad, &error)) << bad;
        EXPECT_TRUE(error);
    }
}

class NotingDelegate : public pf::RecordingWebViewDelegate {
public:
    void webViewDidStartLoad(pf::RecordingWebView&) override { heard.push_back("start"); }
    void webViewDidFinishLoad(pf::RecordingWebView&) override { heard.push_back("finish"); }
    // The prefix lets one list show the order, the kind of call and the message, as in "fail
    // gone".
    void didFailLoadWithError(pf::RecordingWebView&, const pf::Error& error) override {
        heard.push_back("fail " + error.localizedDescription());
    }
    std::vector<std::string> heard;
};

TEST(RecordingWebViewTest, RecordsLoadsAndTellsItsDelegateWhileItLives) {
    testsupport::TestEnvironment environment;
    pf::RecordingWebView web({0, 0, 320, 200});
    web.loadRequest(pf::URLRequest("https://a.example/1", pf::URLRequestCachePolicy::UseProtocolCachePolicy, 60));
    web.loadRequest(pf::URLRequest("https://a.example/2"));
    ASSERT_EQ(web.loads().size(), 2u);
    EXPECT_EQ(web.loads()[0].timeoutInterval(), 60);
    // A request made without a timeout reports none, rather than some default number.
    EXPECT_FALSE(web.loads()[1].timeoutInterval());
    auto delegate = std::make_shared<NotingDelegate>();
    web.setDelegate(delegate);
    web.fireStart();
    web.fireFinish();
    web.fireFail(pf::Error::withDescription("d", 1, "gone"));
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"start", "finish", "fail gone"}));
    // This drops the test's reference. The null delegate below shows that the web view does not
    // keep its delegate alive.
    delegate.reset();
    web.fireStart();  // an expired delegate hears nothing
    EXPECT_EQ(web.delegate(), nullptr);
}

}  // namespace
