/*
 * Checks what the app reports to the analytics sink and the crash reporter. The first test runs
 * screenReports() under each state of the disabled setting and compares the event names and the
 * stored run mode. The others call the event wrapper or the crash log directly and compare
 * parameters and finished lines. Sink and reporter are shared by the whole process, so leftovers
 * of an earlier case would spoil the exact comparisons.
 */
#include <gtest/gtest.h>

#include "Veltrano/shell/analytics/AnalyticsEvents.h"
#include "Veltrano/shell/analytics/AnalyticsGate.h"
#include "Veltrano/shell/analytics/AnalyticsWrapper.h"
#include "Veltrano/shell/analytics/CrashReportLog.h"
#include "Veltrano/shell/analytics/RunMode.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/services/AnalyticsSink.h"
#include "tests/support/TestEnvironment.h"

namespace {

using app::AnalyticsGate;
using app::AnalyticsWrapper;
using app::RunMode;

// What a screen does: the category/action event and the run mode only behind the gate, the
// page event always.
void screenReports() {
    if (AnalyticsGate::isOpen()) {
        AnalyticsWrapper::sendEventWithCategory(app::analytics::CategoryMenu, app::analytics::menu::OpenSettings,
                                                std::string("side menu"));
        RunMode::set(RunMode::kActive);
    }
    pf::AnalyticsSink::shared().logEvent(app::analytics::HomeTabPageView);
}

class AnalyticsTest : public ::testing::Test {
protected:
    // Lines and custom values of an earlier test would otherwise still be in the shared reporter.
    void SetUp() override { pf::CrashReporter::shared().clear(); }

    // Keeps the order of the sink's events, so comparing the list also checks that the gated event
    // comes before the page event.
    static std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        for (const auto& event : pf::AnalyticsSink::shared().events()) names.push_back(event.name);
        return names;
    }

    testsupport::TestEnvironment env_;
};

}  // namespace

TEST_F(AnalyticsTest, GateDecidesEventsAndRunModeButNotPageEvents) {
    struct Case {
        const char* name;
        // nullopt leaves the key unwritten. A missing key and false both leave the gate open; true
        // shuts it.
        std::optional<bool> disabled;
        bool gated;
    };
    for (const Case& c : {Case{"never written", std::nullopt, true}, Case{"NO", false, true},
                          Case{"YES", true, false}}) {
        // Each case gets an environment of its own, since the expected lists hold only the events
        // of one screenReports() call.
        testsupport::TestEnvironment env;
        pf::CrashReporter::shared().clear();
        auto& defaults = pf::UserDefaults::standardUserDefaults();
        if (c.disabled) defaults.setBool(*c.disabled, AnalyticsGate::kAnalyticsDisabledKey);

        screenReports();

        const auto names = eventNames();
        if (c.gated) {
            // The category/action event is logged under the name select_content; its category and
            // action travel in the parameters.
            EXPECT_EQ(names, (std::vector<std::string>{"select_content", "Home_Tab_Page_View"})) << c.name;
            EXPECT_EQ(pf::CrashReporter::shared().customValue(RunMode::OVRunmodeMode), "Active") << c.name;
        } else {
            EXPECT_EQ(names, (std::vector<std::string>{"Home_Tab_Page_View"})) << c.name;
            // With the gate shut the run mode is not set at all, rather than set to another value.
            EXPECT_FALSE(pf::CrashReporter::shared().customValue(RunMode::OVRunmodeMode)) << c.name;
        }
    }
}

TEST_F(AnalyticsTest, EventCarriesFourParametersWithoutLabelAndFiveWithAnEmptyOne) {
    // A missing label and an empty one differ: the first call gives four parameters, the second
    // adds label as an empty string. The third adds both label and value, 4 + 2 = 6.
    AnalyticsWrapper::sendEventWithCategory("Menu", "Open settings");
    AnalyticsWrapper::sendEventWithCategory("Menu", "Open settings", std::string());
    AnalyticsWrapper::sendEventWithCategory("Day", "Popup", std::string("x"), 3);

    const auto events = pf::AnalyticsSink::shared().events();
    ASSERT_EQ(events.size(), 3u);
    // item_id joins "id", the category and the action with hyphens: "Menu" and "Open settings"
    // give "id-Menu-Open settings".
    const pf::Dictionary four{{"item_id", "id-Menu-Open settings"},
                              {"item_category", "Menu"},
                              {"item_name", "Open settings"},
                              {"content_type", "custom_content_type"}};
    EXPECT_EQ(events[0].name, "select_content");
    EXPECT_EQ(events[0].parameters, four);
    auto five = four;
    five["label"] = "";
    EXPECT_EQ(events[1].parameters, five);
    EXPECT_EQ(events[2].parameters.size(), 6u);
    EXPECT_EQ(events[2].parameters.at("value"), pf::Value(3));
    EXPECT_EQ(events[2].parameters.at("item_id"), pf::Value("id-Day-Popup"));
}

TEST_F(AnalyticsTest, DiagnosticLineNamesFileFunctionAndLineAndKeepsPercentSigns) {
    struct Case {
        const char* path;
        const char* function;
        const char* expected;
    };
    // The file part runs from the last slash to the first dot, so "a/b/Data.Store.cpp" gives
    // "Data", and a name without a dot, such as Makefile, stays whole. The message is not treated
    // as a format string, so "%d %@" comes out unchanged.
    for (const Case& c : {Case{"/src/NotificationDelegate.mm", "willPresent", "NotificationDelegate.willPresent line 33 $ got %d %@"},
                          Case{"/src/Makefile", "willPresent", "Makefile.willPresent line 33 $ got %d %@"},
                          Case{"a/b/Data.Store.cpp", "willPresent", "Data.willPresent line 33 $ got %d %@"},
                          // The function as given, parameter list and all.
                          Case{"/src/Shell.cpp", "f()", "Shell.f() line 33 $ got %d %@"},
                          Case{"/src/Shell.cpp", "-[NotificationDelegate willPresent:]",
                               "Shell.-[NotificationDelegate willPresent:] line 33 $ got %d %@"}}) {
        pf::CrashReporter::shared().clear();
        app::crashReportLog("got %d %@", c.path, c.function, 33);
        const auto lines = pf::CrashReporter::shared().lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines.back(), c.expected);
    }
}

TEST_F(AnalyticsTest, DiagnosticLineFromTheCallersPlace) {
    app::crashReportLog("hello");
    const auto lines = pf::CrashReporter::shared().lines();
    ASSERT_FALSE(lines.empty());
    // Without explicit arguments the place is the caller's, and GoogleTest compiles a test's body
    // as a method called TestBody. The line number is left out of the comparison, so edits higher
    // up do not break it.
    EXPECT_EQ(lines.back().rfind("AnalyticsTest.TestBody line ", 0), 0u) << lines.back();
    EXPECT_TRUE(lines.back().ends_with(" $ hello"));
}
