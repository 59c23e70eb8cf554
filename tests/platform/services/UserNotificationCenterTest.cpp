/*
 * Checks the notification centre between the app and a simulated user: who may notify, when a
 * request fires, and whether an arrival goes to the delegate or straight to the list. Adding a
 * request only has it accepted; delivery happens when the main run loop runs or its time is
 * advanced. While the app is active the delegate decides about the presentation, and in the
 * background the notification is listed without asking it. The fixture grants access in its
 * constructor, so tests of other states have to change that or use a new environment.
 */
#include "platform/services/UserNotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/NotificationSimulator.h"
#include "tests/support/CompletionOutcome.h"
#include "tests/support/TestEnvironment.h"

namespace {

using Status = pf::NotificationSettings::AuthorizationStatus;
constexpr unsigned kAlertSoundBadge =
    pf::kNotificationAuthorizationAlert | pf::kNotificationAuthorizationSound | pf::kNotificationAuthorizationBadge;

// Answers will-present with fixed options and records what the centre told it.
class RecordingDelegate : public pf::UserNotificationCenterDelegate {
public:
    // The options are fixed for the delegate's life, so a test that needs others makes a new one.
    explicit RecordingDelegate(unsigned options) : options_(options) {}

    void willPresentNotification(pf::UserNotificationCenter&, const pf::UserNotification& notification,
                                 PresentationCompletion completion) override {
        // Once a call has come on another thread the flag stays false, whatever follows.
        onMainThread = onMainThread && pf::RunLoop::isMainThread();
        willPresent.push_back(notification.request.identifier);
        completion(options_);
        // The second call breaks the rule of one answer per notification on purpose, for the test
        // of that rule.
        if (answerTwice) completion(options_);
    }
    void didReceiveNotificationResponse(pf::UserNotificationCenter&, const pf::NotificationResponse& response,
                                        std::function<void()> completion) override {
        onMainThread = onMainThread && pf::RunLoop::isMainThread();
        responses.push_back(response);
        completion();
    }

    std::vector<std::string> willPresent;
    std::vector<pf::NotificationResponse> responses;
    // Starts as true, so it proves something only together with a recorded call.
    bool onMainThread = true;
    bool answerTwice = false;

private:
    unsigned options_;
};

// Without a time the request has no trigger and is delivered at once; with one it fires a single
// time after that many seconds. The text, category and user info are fixed, because tests read
// them back or look for them in the log.
pf::NotificationRequest request(std::string identifier, std::optional<double> after = std::nullopt) {
    pf::NotificationRequest made;
    made.identifier = std::move(identifier);
    made.content.body = "Heavy rain in Berlin";
    made.content.sound = pf::NotificationContent::Sound::Default;
    made.content.categoryIdentifier = "WeatherUpdate";
    made.content.userInfo = {{"location", pf::Dictionary{{"uid", 18228265}}}};
    if (after) made.trigger = pf::TimeIntervalNotificationTrigger{*after, false};
    return made;
}

class UserNotificationCenterTest : public ::testing::Test {
protected:
    // Most tests need access, and without it add would be refused. The false result means that the
    // simulator took the setting.
    UserNotificationCenterTest() { EXPECT_FALSE(user.setAuthorization(Status::Authorized, kAlertSoundBadge)); }

    // The centre learns about the app's state from these application notifications, so posting
    // them is enough to switch it.
    void becomeActive(bool active) {
        pf::NotificationCenter::defaultCenter().post(
            active ? pf::ApplicationDidBecomeActiveNotification : pf::ApplicationDidEnterBackgroundNotification);
    }

    // Waits until the centre has accepted or refused the request, not until it is delivered. For
    // that the caller runs the main loop afterwards.
    pf::Error add(pf::NotificationRequest made) {
        testsupport::CompletionOutcome<pf::Error> added;
        center.addNotificationRequest(std::move(made), added.receiver());
        EXPECT_TRUE(added.wait());
        EXPECT_FALSE(added.onMainThread);
        return std::get<0>(added.values);
    }

    std::vector<std::string> delivered() const {
        std::vector<std::string> ids;
        for (const auto& n : user.deliveredNotifications()) ids.push_back(n.request.identifier);
        return ids;
    }

    testsupport::TestEnvironment environment;
    pf::UserNotificationCenter& center = pf::UserNotificationCenter::current();
    pf::NotificationSimulator user;
};

TEST_F(UserNotificationCenterTest, AuthorisationIsAskedOnceAndAnsweredOnAWorkerThread) {
    // The fixture's environment was already authorised in the constructor, so the test needs a
    // second one and must obtain the centre again inside it.
    testsupport::TestEnvironment fresh;  // a device where nobody was asked yet
    pf::UserNotificationCenter& undecided = pf::UserNotificationCenter::current();
    pf::NotificationSimulator person;
    testsupport::CompletionOutcome<bool, pf::Error> first, second;
    undecided.requestAuthorization(kAlertSoundBadge, first.receiver());
    // Comes while the first prompt is open and asks for less. The prompt keeps the first request's
    // options, and the single answer below completes both.
    undecided.requestAuthorization(pf::kNotificationAuthorizationAlert, second.receiver());
    EXPECT_EQ(person.pendingAuthorizationPrompt(), kAlertSoundBadge);
    // Gives a premature completion the chance to arrive before the next line rules it out.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(first.done);

    EXPECT_FALSE(person.answerAuthorizationPrompt(true));
    ASSERT_TRUE(first.wait());
    ASSERT_TRUE(second.wait());
    EXPECT_TRUE(std::get<0>(first.values));
    EXPECT_FALSE(std::get<1>(first.values));
    EXPECT_FALSE(first.onMainThread);
    EXPECT_FALSE(second.onMainThread);
    EXPECT_TRUE(person.answerAuthorizationPrompt(false));  // no prompt left

    testsupport::CompletionOutcome<pf::NotificationSettings> settings;
    undecided.getNotificationSettings(settings.receiver());
    ASSERT_TRUE(settings.wait());
    EXPECT_FALSE(settings.onMainThread);
    const pf::NotificationSettings& read = std::get<0>(settings.values);
    EXPECT_EQ(read.authorizationStatus, Status::Authorized);
    EXPECT_EQ(read.alertSetting, pf::NotificationSettings::Setting::Enabled);
    EXPECT_EQ(read.badgeSetting, pf::NotificationSettings::Setting::Enabled);

    // Once decided, a request answers at once, still off the main thread.
    testsupport::CompletionOutcome<bool, pf::Error> later;
    undecided.requestAuthorization(kAlertSoundBadge, later.receiver());
    ASSERT_TRUE(later.wait());
    EXPECT_TRUE(std::get<0>(later.values));
    EXPECT_FALSE(later.onMainThread);
}

TEST_F(UserNotificationCenterTest, WhileActiveArrivalsGoThroughWillPresentWithTheDelegatesOptions) {
    struct Case {
        unsigned options;
        bool listed;
    };
    // Only the alert option puts the notification into the list. With sound alone or with nothing
    // it is presented but not listed.
    const Case cases[] = {{pf::kNotificationPresentationAlert, true},
                          {pf::kNotificationPresentationSound, false},
                          {pf::kNotificationPresentationNone, false}};
    becomeActive(true);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // A new delegate for each case starts with an empty record, so exactly one identifier is
        // expected.
        auto delegate = std::make_shared<RecordingDelegate>(c.options);
        center.setDelegate(delegate);
        // Clears what the alert case left in the list, which would otherwise show up in the next
        // case.
        center.removeAllDeliveredNotifications();
        const std::string id = "now-" + std::to_string(n++);
        ASSERT_FALSE(add(request(id)));
        // The delegate is called from the main loop, so nothing is recorded until it has run.
        pf::RunLoop::main().runUntilIdle();
        EXPECT_EQ(delegate->willPresent, std::vector<std::string>{id});
        EXPECT_TRUE(delegate->onMainThread);
        ASSERT_FALSE(user.presentations().empty());
        // The presentations add up over the cases, so the last entry is the one that belongs to
        // this case.
        EXPECT_EQ(user.presentations().back().options, c.options);
        EXPECT_EQ(delivered(), c.listed ? std::vector<std::string>{id} : std::vector<std::string>{});
    }
}

TEST_F(UserNotificationCenterTest, InTheBackgroundArrivalsAreDeliveredAndListed) {
    auto delegate = std::make_shared<RecordingDelegate>(pf::kNotificationPresentationAlert);
    center.setDelegate(delegate);
    // Goes active first, so that the test covers the way back to the background and not just the
    // state at the start.
    becomeActive(true);
    becomeActive(false);
    ASSERT_FALSE(add(request("weather")));
    pf::RunLoop::main().runUntilIdle();
    // The delegate would have asked for an alert, but it isn't consulted in the background.
    EXPECT_TRUE(delegate->willPresent.empty());
    ASSERT_EQ(delivered(), std::vector<std::string>{"weather"});
    const pf::UserNotification listed = user.deliveredNotifications()[0];
    EXPECT_EQ(listed.request.content.body, "Heavy rain in Berlin");
    EXPECT_EQ(listed.request.content.categoryIdentifier, "WeatherUpdate");
    EXPECT_EQ(listed.request.content.userInfo.at("location")["uid"], pf::Value(18228265));

    testsupport::CompletionOutcome<std::vector<pf::UserNotification>> read;
    // The app's own query must agree with the list that the user sees.
    center.getDeliveredNotifications(read.receiver());
    ASSERT_TRUE(read.wait());
    EXPECT_EQ(std::get<0>(read.values).size(), 1u);
}

TEST_F(UserNotificationCenterTest, AScheduledNotificationFiresByTheClock) {
    ASSERT_FALSE(add(request("later", 10)));
    EXPECT_EQ(user.pendingRequests().size(), 1u);
    // Time is advanced by hand, so the test doesn't wait. 9.9 s is just short of the 10 s trigger,
    // and the next 0.1 s reaches it.
    pf::RunLoop::main().advance(9.9);
    EXPECT_TRUE(delivered().empty());
    pf::RunLoop::main().advance(0.1);
    EXPECT_EQ(delivered(), std::vector<std::string>{"later"});
    // A request without repetition leaves the pending list once it has fired.
    EXPECT_TRUE(user.pendingRequests().empty());
    // The delivery carries the time of the environment's clock, which therefore moves along with
    // the run loop.
    EXPECT_DOUBLE_EQ(user.deliveredNotifications()[0].date.timeIntervalSince1970(),
                     environment.clock().now().timeIntervalSince1970());
}

TEST_F(UserNotificationCenterTest, RemovingPendingRequestsDeliversNothing) {
    ASSERT_FALSE(add(request("later", 10)));
    ASSERT_FALSE(add(request("other", 20)));
    pf::RunLoop::main().advance(5);
    center.removeAllPendingNotificationRequests();
    // Brings the time to 35 s, past both the 10 s and the 20 s trigger, so a request that had
    // survived would have fired.
    pf::RunLoop::main().advance(30);
    EXPECT_TRUE(delivered().empty());

    // Removing one by identifier leaves the other; a new request of the same identifier replaces the pending one.
    ASSERT_FALSE(add(request("a", 10)));
    ASSERT_FALSE(add(request("b", 10)));
    // Replaces the pending b, so its 10 s trigger must not fire any more. Nothing comes after 10
    // s, and exactly one b after 15 s.
    ASSERT_FALSE(add(request("b", 15)));
    center.removePendingNotificationRequests({"a"});
    pf::RunLoop::main().advance(10);
    EXPECT_TRUE(delivered().empty());
    pf::RunLoop::main().advance(5);
    EXPECT_EQ(delivered(), std::vector<std::string>{"b"});
}

TEST_F(UserNotificationCenterTest, RequestsThatCannotBeTakenAreRefused) {
    struct Case {
        const char* what;
        pf::NotificationRequest made;
        std::int64_t code;
    };
    pf::NotificationRequest noIdentifier = request("");
    pf::NotificationRequest neverFires = request("x", 0);
    // Built as a single trigger and then switched to repeating, because the helper makes only
    // single ones.
    pf::NotificationRequest repeatsTooOften = request("x", 30);
    repeatsTooOften.trigger->repeats = true;
    pf::NotificationRequest unstorable = request("x");
    // A null value can't be stored with the request, so the whole request is refused, not just
    // this entry.
    unstorable.content.userInfo["nothing"] = pf::Value();
    const Case cases[] = {
        {"no identifier", noIdentifier, pf::UserNotificationCenter::kInvalidRequest},
        {"a trigger at once", neverFires, pf::UserNotificationCenter::kInvalidRequest},
        {"repeating every 30 s", repeatsTooOften, pf::UserNotificationCenter::kInvalidRequest},
        {"user info with null", unstorable, pf::UserNotificationCenter::kInvalidRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(add(c.made), pf::Error(pf::UserNotificationCenter::kErrorDomain, c.code));
    }
    // The request itself is valid this time. What stops it is the missing permission, which has
    // its own code.
    EXPECT_FALSE(user.setAuthorization(Status::Denied, 0));
    EXPECT_EQ(add(request("weather")), pf::Error(pf::UserNotificationCenter::kErrorDomain,
                                                 pf::UserNotificationCenter::kNotificationsNotAllowed));
    // A device can't go back to undecided once someone has decided, so the simulator returns an
    // error.
    EXPECT_TRUE(user.setAuthorization(Status::NotDetermined, 0));
    // Lets anything that was accepted by mistake come due before the lists are checked.
    pf::RunLoop::main().advance(1);
    EXPECT_TRUE(user.pendingRequests().empty());
    EXPECT_TRUE(delivered().empty());
}

TEST_F(UserNotificationCenterTest, ResponsesAndRemotePushesComeFromTheUserAndThePushService) {
    auto delegate = std::make_shared<RecordingDelegate>(pf::kNotificationPresentationAlert);
    center.setDelegate(delegate);
    center.setNotificationCategories({{"WeatherUpdate"}, {"NEWS"}});
    EXPECT_EQ(user.categories(), (std::vector<pf::NotificationCategory>{{"WeatherUpdate"}, {"NEWS"}}));

    pf::NotificationContent push;
    push.title = "News";
    push.categoryIdentifier = "NEWS";
    push.userInfo = {{"popup", pf::Dictionary{{"link", "https://example.org/a"}, {"title", "A"}}}};
    // A remote push enters on the user's side, without a request from the app, but is listed like
    // a local one.
    ASSERT_FALSE(user.receiveRemoteNotification("push-1", push));
    pf::RunLoop::main().runUntilIdle();
    ASSERT_EQ(delivered(), std::vector<std::string>{"push-1"});  // in the background: listed

    ASSERT_FALSE(user.respond("push-1"));
    EXPECT_TRUE(user.respond("push-1"));  // the tap took it off the list
    EXPECT_TRUE(user.respond("never-delivered"));
    pf::RunLoop::main().runUntilIdle();
    // Three taps were tried, but only the one on a listed notification reaches the delegate.
    ASSERT_EQ(delegate->responses.size(), 1u);
    EXPECT_EQ(delegate->responses[0].actionIdentifier, pf::NotificationResponse::kDefaultActionIdentifier);
    EXPECT_EQ(delegate->responses[0].notification.request.content.userInfo.at("popup")["link"], pf::Value("https://example.org/a"));
    EXPECT_TRUE(delegate->onMainThread);

    becomeActive(true);
    ASSERT_FALSE(user.receiveRemoteNotification("push-2", push));
    pf::RunLoop::main().runUntilIdle();
    // The first push arrived in the background and never went to the delegate, so only the second
    // is recorded.
    EXPECT_EQ(delegate->willPresent, std::vector<std::string>{"push-2"});

    EXPECT_FALSE(user.setAuthorization(Status::Denied, 0));
    ASSERT_FALSE(user.receiveRemoteNotification("push-3", push));  // taken, but never shown
    pf::RunLoop::main().runUntilIdle();
    // Still the one call for the second push; the third did not get as far as the delegate.
    EXPECT_EQ(delegate->willPresent.size(), 1u);
    // A push without an identifier is refused outright, unlike the one above, which was taken and
    // not shown.
    EXPECT_TRUE(user.receiveRemoteNotification("", push));
}

TEST_F(UserNotificationCenterTest, ASecondPresentationAnswerIsRefusedAndLogged) {
    auto delegate = std::make_shared<RecordingDelegate>(pf::kNotificationPresentationAlert);
    delegate->answerTwice = true;
    center.setDelegate(delegate);
    becomeActive(true);
    // The log is shared, and the count of exactly one line below holds only if it starts empty.
    pf::CrashReporter::shared().clear();
    ASSERT_FALSE(add(request("twice")));
    pf::RunLoop::main().runUntilIdle();
    // The first answer stands: the second adds neither a presentation nor another entry in the
    // list.
    EXPECT_EQ(user.presentations().size(), 1u);
    EXPECT_EQ(delivered().size(), 1u);
    const auto lines = pf::CrashReporter::shared().lines();
    ASSERT_EQ(lines.size(), 1u);
    // The line names the notification by identifier and category, which is enough to find the
    // delegate call behind it.
    EXPECT_NE(lines[0].find("identifier=twice category=WeatherUpdate"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("Heavy rain"), std::string::npos);  // never the texts
}

}  // namespace
