/*
 * Checks in one pass that the device token, the valid topics in the order of subscription and the
 * received messages are kept, and that a new environment starts without subscriptions.
 */
#include "platform/services/TopicMessaging.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/CompletionOutcome.h"
#include "tests/support/TestEnvironment.h"

namespace {

TEST(TopicMessagingTest, KeepsTheTokenTheSubscriptionsInOrderAndTheMessages) {
    testsupport::TestEnvironment environment;
    pf::TopicMessaging& messaging = pf::TopicMessaging::messaging();
    EXPECT_FALSE(messaging.deviceToken());
    messaging.setDeviceToken(pf::Data{0x00, 0x0F, 0xFF});
    EXPECT_EQ(messaging.deviceToken(), (pf::Data{0x00, 0x0F, 0xFF}));

    const std::vector<std::string> topics = {"news", "news_en_US", "news_ios_en_US", "news_vt_en_US", "news_ios_vt_en_US"};
    for (const std::string& topic : topics) messaging.subscribeToTopic(topic);
    testsupport::CompletionOutcome<pf::Error> refused;
    // The space makes the topic invalid. The refusal comes through the completion, on the main
    // thread.
    messaging.subscribeToTopic("news de", refused.receiver());
    ASSERT_TRUE(refused.wait());
    EXPECT_TRUE(refused.onMainThread);
    EXPECT_EQ(std::get<0>(refused.values).code(), pf::TopicMessaging::kInvalidTopic);
    // Refused without anyone being told, so the unchanged list below is the only sign.
    messaging.subscribeToTopic("");
    EXPECT_EQ(messaging.subscriptions(), topics);

    messaging.appDidReceiveMessage({{"payload", "{\"popup\":{}}"}});
    ASSERT_EQ(messaging.receivedMessages().size(), 1u);
    EXPECT_EQ(messaging.receivedMessages()[0].at("payload"), pf::Value("{\"popup\":{}}"));

    testsupport::TestEnvironment another;
    // Asks for the messaging object again, since the reference above was obtained in the first
    // environment.
    EXPECT_TRUE(pf::TopicMessaging::messaging().subscriptions().empty());
}

}  // namespace
