/*
 * Runs the host's start-up pass and compares what it prints with what the shared analytics, crash
 * and messaging services hold afterwards. The topic order is pinned first for one fixed locale;
 * the full start-up test then takes topicsFor as its expected value. The services are shared by
 * the whole process, so the exact event lists hold only if no events of an earlier test remain.
 */
#include "tools/host/StartupReport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsSink.h"
#include "platform/services/TopicMessaging.h"
#include "tests/support/TestEnvironment.h"

namespace {

using host::StartupReport;

// Keeps the order and any repeats of the recorded events, so comparing the result also fails on an
// event logged twice or too early.
std::vector<std::string> eventNames() {
    std::vector<std::string> names;
    for (const auto& event : pf::AnalyticsSink::shared().events()) names.push_back(event.name);
    return names;
}

TEST(StartupReportTest, TopicsComeInTheirOrderForTheLocale) {
    EXPECT_EQ(StartupReport::topicsFor("de_DE"),
              (std::vector<std::string>{"news", "news_de_DE", "news_ios_de_DE", "news_vt_de_DE", "news_ios_vt_de_DE"}));
}

TEST(StartupReportTest, AStartUpConfiguresOnceSubscribesAndPrintsWhatTheServicesRecorded) {
    testsupport::TestEnvironment environment;
    std::ostringstream out;
    ASSERT_TRUE(StartupReport().print(out));

    EXPECT_TRUE(pf::AnalyticsSink::shared().isConfigured());
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"Home_Tab_Page_View", "Home_Tab_Tap", "select_content"}));
    EXPECT_EQ(pf::CrashReporter::shared().customValue("OVRunmodeMode"), "Launched");
    const auto topics = StartupReport::topicsFor(pf::Locale::current().identifier());
    EXPECT_EQ(pf::TopicMessaging::messaging().subscriptions(), topics);
    EXPECT_TRUE(pf::TopicMessaging::messaging().deviceToken());
    const std::string printed = out.str();
    EXPECT_NE(printed.find("event: Home_Tab_Page_View"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Open weather"), std::string::npos) << printed;
    // The line break ends the match: without it "topic: news" would also be found in "topic:
    // news_de_DE".
    for (const auto& topic : topics) EXPECT_NE(printed.find("topic: " + topic + "\n"), std::string::npos) << topic;
}

TEST(StartupReportTest, WithAnalyticsOffOnlyThePageEventsAreLogged) {
    testsupport::TestEnvironment environment;
    // Has to be set before the pass runs. Of the three events of a plain start-up, select_content
    // then drops out, while the sink is still configured and the five topics are still subscribed.
    pf::UserDefaults::standardUserDefaults().setBool(true, "analyticsDisabled");
    std::ostringstream out;
    ASSERT_TRUE(StartupReport().print(out));
    EXPECT_TRUE(pf::AnalyticsSink::shared().isConfigured());
    EXPECT_EQ(eventNames(), (std::vector<std::string>{"Home_Tab_Page_View", "Home_Tab_Tap"}));
    EXPECT_EQ(pf::TopicMessaging::messaging().subscriptions().size(), 5u);
}

}  // namespace
