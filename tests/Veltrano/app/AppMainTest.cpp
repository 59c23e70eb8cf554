/*
 * Runs the program's entry point inside a test and follows it from launch to termination. The
 * fixture first puts the shared device and crash reporter into a known state. A block queued on
 * the main queue beforehand then runs inside the application's loop, looks at the live delegate
 * and ends the loop, so that the entry point can return and the final run mode can be read.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Veltrano/app/AppMain.h"
#include "Veltrano/shell/analytics/RunMode.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/store/DataStore.h"
#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/view/Device.h"
#include "tests/Veltrano/shell/neighbours/AppFakes.h"
#include "tests/support/TestEnvironment.h"

namespace {

using pf::ui::Application;

class AppMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reporter is shared by the whole process, so a run mode left by an earlier test could
        // otherwise satisfy the checks.
        pf::CrashReporter::shared().clear();
        phone();
        shelltest::registerTabStoryboards();
    }
    void TearDown() override { phone(); }
    static void phone() {
        pf::ui::Device::currentDevice().setUserInterfaceIdiom(pf::ui::Device::UserInterfaceIdiom::Phone);
        pf::ui::Device::currentDevice().setMultitaskingSupported(true);
    }
    std::optional<std::string> runMode() const {
        return pf::CrashReporter::shared().customValue(app::RunMode::OVRunmodeMode);
    }

    testsupport::TestEnvironment env_;
    shelltest::AppFakes fakes_;
};

TEST_F(AppMainTest, EntryPointRunsTheSharedApplicationWithTheDelegateUntilItTerminates) {
    std::vector<std::string> seen;
    // Runs on the first turn of the loop the entry point starts.
    pf::DispatchQueue::main().async([&] {
        auto shell = app::AppDelegate::shared();
        seen.push_back(shell ? "AppDelegate" : "none");
        if (shell && shell->dataStore()) shell->dataStore()->timer()->invalidate();
        seen.push_back(runMode().value_or("-"));
        // The call to the entry point below returns only after the loop has been ended from in
        // here.
        Application::shared().terminate();
    });
    EXPECT_EQ(app::main({"Veltrano", app::AppDelegate::kUITestingArgument}, app::AppSettings{}, fakes_.neighbours()), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"AppDelegate", "Active"}));
    EXPECT_EQ(runMode(), std::optional<std::string>("Terminating"));
    // The shared application outlives this test, so the delegate of this run is taken off it.
    Application::shared().setDelegate(nullptr);
}

}  // namespace
