/*
 * Checks how log calls become text and where that text ends up. Log::line joins the file's short
 * name, the bare function name, the line number and the message, and Log::write and Log::notice
 * hand such lines to the shared CrashReporter. That reporter is one object for the whole process,
 * so the tests clear it before they count its lines.
 */
#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/CrashReporter.h"

namespace {

// One source location and the "File.function" part expected from it; the line number and message
// are added in the loop.
struct LineCase {
    const char* path;
    const char* function;
    const char* expected;
};

TEST(LogTest, LineJoinsFileFunctionLineAndMessage) {
    const LineCase cases[] = {
        {"/src/shell/NotificationDelegate.m", "willPresentNotification", "NotificationDelegate.willPresentNotification"},
        {"/src/Makefile", "run", "Makefile.run"},                      // no full stop: the whole name
        {"archive.tar.gz", "f", "archive.f"},                          // two: the piece before the first
        {"/work/main/platform/foundation/Gzip.cpp", "std::optional<int> pf::Gzip::inflate(const int&)",
         "Gzip.inflate"},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(pf::Log::line("message", c.path, c.function, 33), std::string(c.expected) + " line 33 $ message")
            << c.path;
}

TEST(LogTest, BareFunctionNameDropsReturnTypeScopesAndParameters) {
    // Signatures in the spellings compilers use for a pretty function name. Commas, spaces and
    // parentheses inside template arguments must not be taken for the end of the name, a trailing
    // "[with ...]" is ignored, and a lambda is reported as the function around it, here parse.
    const std::pair<const char*, const char*> cases[] = {
        {"void pf::Foo::bar(int) const", "bar"},
        {"int main()", "main"},
        {"pf::Foo::Foo()", "Foo"},
        {"pf::Foo::~Foo()", "~Foo"},
        {"void {anonymous}::helper()", "helper"},
        {"std::map<int, int> ns::A<int, char>::lookup(std::pair<int, int>)", "lookup"},
        {"void ns::g(T) [with T = std::vector<int>]", "g"},
        {"ns::Parser::parse()::<lambda(int)>", "parse"},
        {"bare", "bare"},
    };
    for (const auto& [signature, expected] : cases) EXPECT_EQ(pf::Log::bareFunctionName(signature), expected);
}

TEST(LogTest, WriteSendsTheLineToTheCrashReporterLiterally) {
    pf::CrashReporter::shared().clear();
    // __LINE__ has to stay on the same source line as the call, or the expected number would be
    // off.
    pf::Log::write("50%d done"); const unsigned line = __LINE__;
    std::vector<std::string> lines = pf::CrashReporter::shared().lines();
    ASSERT_EQ(lines.size(), 1u);
    // TestBody is the method that the TEST macro generates around this code. The "%d" must come
    // through unchanged, which shows the message is not used as a format string.
    EXPECT_EQ(lines[0], "LogTest.TestBody line " + std::to_string(line) + " $ 50%d done");
}

TEST(LogTest, ANoticeAlsoReachesStderrWhileOtherLinesDoNot) {
    pf::CrashReporter& reporter = pf::CrashReporter::shared();
    reporter.clear();
    // With the general echo off, only the notice has a reason to appear in the captured output.
    reporter.setEchoesToStderr(false);
    testing::internal::CaptureStderr();
    pf::Log::write("kept quietly");
    pf::Log::notice("store made anew");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("kept quietly"), std::string::npos) << said;
    EXPECT_NE(said.find("LogTest.TestBody line"), std::string::npos) << said;
    EXPECT_NE(said.find(" $ store made anew\n"), std::string::npos) << said;
    // The quiet line is still recorded; only its way to stderr differs.
    EXPECT_EQ(reporter.lines().size(), 2u);
}

TEST(CrashReporterTest, KeepsCustomValuesAndRecentLinesFromAnyThread) {
    pf::CrashReporter& reporter = pf::CrashReporter::shared();
    reporter.clear();
    reporter.setCustomValue("OVRunmodeMode", "Launched");
    // Setting a key again replaces its value.
    reporter.setCustomValue("OVRunmodeMode", "Foreground");
    EXPECT_EQ(reporter.customValue("OVRunmodeMode"), "Foreground");
    EXPECT_FALSE(reporter.customValue("missing"));

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&reporter, t] {
            // Four threads write 1600 lines in total, so the size check below holds only while
            // kMaximumLines is no greater than that.
            for (int i = 0; i < 400; ++i) reporter.log("thread " + std::to_string(t));
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(reporter.lines().size(), pf::CrashReporter::kMaximumLines);

    reporter.clear();
    EXPECT_TRUE(reporter.lines().empty());
    EXPECT_FALSE(reporter.customValue("OVRunmodeMode"));
}

// Past the limit each new line drops the oldest, and the lines still read oldest first, also
// after a clear part-way round.
TEST(CrashReporterTest, DropsTheOldestLinesBeyondTheLimit) {
    pf::CrashReporter& reporter = pf::CrashReporter::shared();
    constexpr std::size_t kLimit = pf::CrashReporter::kMaximumLines;
    // Exactly full, one line over, part of a round over, and more than a whole extra round.
    for (const std::size_t extra : {std::size_t{0}, std::size_t{1}, kLimit / 3, kLimit + 7}) {
        reporter.clear();
        reporter.log("dropped after a clear");
        reporter.clear();
        for (std::size_t i = 0; i < kLimit + extra; ++i) reporter.log(std::to_string(i));
        const std::vector<std::string> lines = reporter.lines();
        ASSERT_EQ(lines.size(), kLimit) << extra;
        // With one extra line, "0" has been dropped and index 0 holds "1"; in general index at
        // holds at + extra.
        for (std::size_t at = 0; at < kLimit; ++at) ASSERT_EQ(lines[at], std::to_string(at + extra)) << extra;
    }
    reporter.clear();
}

}  // namespace
