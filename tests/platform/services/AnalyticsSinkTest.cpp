/*
 * Checks the analytics sink by what it records and by the lines it leaves in the crash reporter.
 * Both are shared across the process, so each test clears the reporter before counting lines, and
 * both tests expect to start with a sink that holds no events.
 */
#include "platform/services/AnalyticsSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/CrashReporter.h"
#include "tests/support/TestEnvironment.h"

namespace {

TEST(AnalyticsSinkTest, OneConfigurationThenEventsInOrder) {
    testsupport::TestEnvironment environment;
    pf::AnalyticsSink& sink = pf::AnalyticsSink::shared();
    pf::CrashReporter::shared().clear();
    EXPECT_FALSE(sink.isConfigured());
    sink.configure();
    // The second call must change nothing: one log line is expected after both.
    sink.configure();
    EXPECT_TRUE(sink.isConfigured());
    EXPECT_EQ(pf::CrashReporter::shared().lines().size(), 1u);

    const pf::Dictionary selectContent{{"item_id", "id-Menu-Open settings"}, {"item_category", "Menu"},
                                       {"item_name", "Open settings"},       {"content_type", "custom_content_type"},
                                       {"label", ""}};
    sink.logEvent("Settings_Page_View");
    sink.logEvent("select_content", selectContent);
    const std::vector<pf::AnalyticsEvent> expected = {{"Settings_Page_View", {}}, {"select_content", selectContent}};
    EXPECT_EQ(sink.events(), expected);
}

TEST(AnalyticsSinkTest, EventsTheServiceWouldRefuseAreDroppedWithALogLine) {
    testsupport::TestEnvironment environment;
    pf::AnalyticsSink& sink = pf::AnalyticsSink::shared();
    pf::CrashReporter::shared().clear();
    // Empty, starting with a digit, holding a space, and 41 characters long; the 40-character name
    // below is accepted.
    const std::vector<std::string> badNames = {"", "1st_event", "has space", std::string(41, 'a')};
    for (const std::string& name : badNames) sink.logEvent(name);
    // An array is refused as a parameter value, so the lines come to 4 + 1 = 5.
    sink.logEvent("select_content", {{"value", pf::Array{1}}});
    EXPECT_TRUE(sink.events().empty());
    EXPECT_EQ(pf::CrashReporter::shared().lines().size(), badNames.size() + 1);
    sink.logEvent(std::string(40, 'a'), {{"value", 3}, {"flag", true}});
    EXPECT_EQ(sink.events().size(), 1u);
}

}  // namespace
