/*
 * Checks what follows when the system hands the delegate a device token: topic subscriptions, the
 * token kept in the user defaults and a request to the content server. The delegate is not
 * launched; the tests call its token method directly, after setting the locale and the
 * notification permission it will find. The work finishes later, so the tests run the main loop
 * until the expected effect shows and then check it. A local fixture server records the requests.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/push/PushRegistration.h"
#include "VeltranoBaseFramework/data/push/OVNotificationService.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/NotificationOptions.h"
#include "platform/services/NotificationSimulator.h"
#include "platform/services/TopicMessaging.h"
#include "platform/ui/app/Application.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TestEnvironment.h"

using app::PushRegistration;
using testsupport::FixtureServer;

namespace {

class PushRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.answer("/setNotificationToken.php", FixtureServer::Answer{.body = "OK"});
        app::AppSettings settings;
        // The settings must point to the fixture server before the delegate is built from them, so
        // that its requests arrive where registrations() looks.
        settings.contentHost = server_.baseURL();
        delegate_ = std::make_shared<app::AppDelegate>(settings, fakes_.neighbours());
    }
    void allow(bool allowed) {
        using Status = pf::NotificationSettings::AuthorizationStatus;
        notifications_.setAuthorization(allowed ? Status::Authorized : Status::Denied,
                                        pf::kNotificationAuthorizationAlert | pf::kNotificationAuthorizationBadge);
    }
    // Filters by path, so other requests to the same host do not count as registrations. The
    // result is a copy taken at the time of the call, which is why waiting code calls it again
    // each time.
    std::vector<FixtureServer::Request> registrations() const {
        std::vector<FixtureServer::Request> found;
        for (const auto& request : server_.requests())
            if (request.path == "/setNotificationToken.php") found.push_back(request);
        return found;
    }
    pf::UserDefaults& defaults() { return pf::UserDefaults::standardUserDefaults(); }

    testsupport::TestEnvironment env_;
    FixtureServer server_;
    shelltest::AppFakes fakes_;
    pf::NotificationSimulator notifications_;
    pf::ui::Application application_;
    std::shared_ptr<app::AppDelegate> delegate_;
};

}  // namespace

TEST_F(PushRegistrationTest, TokensAreUpperCaseHexTwoDigitsAByte) {
    // The leading zeros matter: 0x00 gives "00" and 0x0F gives "0F", so three bytes make six
    // digits.
    EXPECT_EQ(PushRegistration::hexToken(pf::Data{0x00, 0x0F, 0xFF}), "000FFF");
    EXPECT_EQ(PushRegistration::hexToken(pf::Data{}), "");
}

TEST_F(PushRegistrationTest, AllowedRegistrationReachesTheServerWithTheFiveTopics) {
    // A locale with "@" and "=" is the hard case, both for topic names and for the form sent to
    // the server.
    pf::Environment::current().setLocaleIdentifier("de_DE@calendar=gregorian");
    allow(true);
    delegate_->didRegisterForRemoteNotificationsWithDeviceToken(application_, pf::Data{0x00, 0x0F, 0xFF});
    ASSERT_TRUE(pf::RunLoop::main().runUntil([&] { return !registrations().empty(); }));
    // The result is not checked here, because the ASSERT on the service further down reports a
    // wait that ran out.
    pf::RunLoop::main().runUntil([&] { return delegate_->notificationService() != nullptr; });

    // The comparison covers the order too: the plain topic first, then four that end in the locale
    // identifier exactly as it was set.
    const auto expectedTopics = std::vector<std::string>{
        "news", "news_de_DE@calendar=gregorian", "news_ios_de_DE@calendar=gregorian",
        "news_vt_de_DE@calendar=gregorian", "news_ios_vt_de_DE@calendar=gregorian"};
    EXPECT_EQ(PushRegistration::topics("de_DE@calendar=gregorian"), expectedTopics);
    // The messaging service takes no "@" in a topic name; the plain topic still goes.
    auto subscribed = pf::TopicMessaging::messaging().subscriptions();
    EXPECT_NE(std::find(subscribed.begin(), subscribed.end(), "news"), subscribed.end());

    EXPECT_EQ(defaults().stringForKey("deviceToken"), std::optional<std::string>("000FFF"));
    // Copied, not bound by reference to the element: the vector is a temporary and is gone after
    // this line.
    const auto request = registrations().front();
    EXPECT_NE(request.body.find("000FFF"), std::string::npos) << request.body;
    EXPECT_NE(request.body.find("APNS"), std::string::npos) << request.body;
    // The "@" of the locale travels encoded, so the form keeps its fields.
    EXPECT_EQ(request.body.find("@"), std::string::npos) << request.body;
    ASSERT_TRUE(delegate_->notificationService());
    EXPECT_EQ(delegate_->notificationService()->serverConfig().at("NotificationPath"), pf::Value("/"));
}

TEST_F(PushRegistrationTest, DeniedNotificationsSubscribeTopicsButDropTheStoredToken) {
    pf::Environment::current().setLocaleIdentifier("fr_CH");
    // A token is stored beforehand, so that its disappearance shows it was removed and not merely
    // never written.
    defaults().setObject(pf::Value("ABCD"), "deviceToken");
    allow(false);
    delegate_->didRegisterForRemoteNotificationsWithDeviceToken(application_, pf::Data{0x01});
    pf::RunLoop::main().runUntil([&] { return !defaults().stringForKey("deviceToken"); });
    EXPECT_FALSE(defaults().stringForKey("deviceToken"));
    // Five is the number of topics built for one locale. This locale has no "@", so here all five
    // must be subscribed.
    pf::RunLoop::main().runUntil([&] { return pf::TopicMessaging::messaging().subscriptions().size() >= 5; });
    auto subscribed = pf::TopicMessaging::messaging().subscriptions();
    for (const auto& topic : PushRegistration::topics("fr_CH"))
        EXPECT_NE(std::find(subscribed.begin(), subscribed.end(), topic), subscribed.end()) << topic;
    // Remaining work is run before checking that no request was made, otherwise a late one would
    // go unnoticed.
    pf::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(registrations().empty());
}
