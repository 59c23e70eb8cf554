#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

// A program that returns from main with work in flight ends at once and cleanly: the main loop
// drops its work, the worker pool drops what is queued and waits for what runs, transfers are
// cancelled and the fixture server stops, all before anything static is destroyed. The child's
// own witness, made last and so destroyed first, ends it with status 3 when work reaches it late.
class ExitWithWorkInFlightTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ExitWithWorkInFlightTest, EndsAtOnceWithoutReachingDestroyedObjects) {
    // Generous: the child needs well under a second; only a hang comes near this.
    const auto child = testsupport::ChildProcess::run(VELTRANO_PROGRAM_EXIT_WITH_WORK_IN_FLIGHT, {GetParam()},
                                                      std::chrono::seconds(60));
    EXPECT_EQ(child.describe(), "exit status 0") << child.output;
    EXPECT_NE(child.output.find("main returns"), std::string::npos) << child.output;
    // Nothing was left running when the exit stopped waiting.
    EXPECT_EQ(child.output.find("still running"), std::string::npos) << child.output;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ExitWithWorkInFlightTest,
                         ::testing::Values("main-queue-sync", "sync-behind-queued-work", "synchronous-request",
                                           "data-task-in-flight", "main-loop-work"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
