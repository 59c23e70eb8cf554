// The tools run as a user runs them, with a command line they cannot use or a place they cannot
// read or write: each ends with a message on standard error and a non-zero status, never by a
// signal and never waiting for ever.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// A tool still running after this long would never end: the alarm ends it, and the test fails.
constexpr unsigned kLongestRunSeconds = 60;

struct Ended {
    int status = -1;  // the exit status; -1 when a signal ended it
    int signal = 0;
    std::string err;
};

// Runs `program` in `folder`, its standard error kept, its standard output dropped.
Ended run(const std::string& program, const std::vector<std::string>& args, const fs::path& folder) {
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string errFile = (folder / "stderr.txt").string();
    const std::string dir = folder.string();

    const pid_t child = ::fork();
    if (child == 0) {
        // Only what is safe between fork and exec.
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int out = ::open("/dev/null", O_WRONLY);
        if (err < 0 || out < 0 || ::dup2(err, 2) < 0 || ::dup2(out, 1) < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
        ::alarm(kLongestRunSeconds);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    Ended ended;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return ended;
    if (WIFEXITED(status)) ended.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    std::ifstream text(errFile);
    std::ostringstream read;
    read << text.rdbuf();
    ended.err = read.str();
    return ended;
}

TEST(ToolCommandLineTest, BadInvocationsEndWithAMessageAndAFailingStatus) {
    testsupport::TestEnvironment environment;
    const fs::path here = environment.sandbox();
    const std::string aFile = (here / "a-file").string();
    std::ofstream(aFile) << "not a folder";
    const std::string aFolder = (here / "a-folder").string();
    fs::create_directories(aFolder);
    const std::string missing = (here / "missing.archive").string();

    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {VELTRANO_TOOL_WIDGET_HOST, {"--intent", aFolder}, "Is a directory"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--intent", missing}, "No such file or directory"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--out", aFile}, "cannot use the output folder"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--out", aFile + "/x"}, "cannot use the output folder"},
        // Without a place or a fix the request is never answered: the wait must have an end.
        {VELTRANO_TOOL_WIDGET_HOST, {"--device", "none", "--wait", "1e308"}, "--wait takes"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--wait", "inf"}, "--wait takes"},
        {VELTRANO_TOOL_INTENTS_HOST, {"--out", aFile + "/x"}, "cannot use the output folder"},
        {VELTRANO_TOOL_INTENTS_HOST, {"--out", aFolder}, "cannot write the archive"},
        {VELTRANO_TOOL_INTENTS_HOST, {"--timeout", "1e308"}, "--timeout takes"},
        {VELTRANO_TOOL_FEED_SERVER, {"--port", "18931x"}, "--port takes"},
        {VELTRANO_TOOL_FEED_SERVER, {"--port", "70000"}, "--port takes"},
        {VELTRANO_TOOL_FEED_SERVER, {"--bogus"}, "cannot use --bogus"},
        {VELTRANO_TOOL_NOTIFICATION_HOST, {"--user-info", aFolder}, "Is a directory"},
        {VELTRANO_TOOL_NOTIFICATION_HOST, {"--user-info", missing}, "No such file or directory"},
        {VELTRANO_TOOL_NOTIFICATION_HOST, {"--user-info", aFile, "--width", "1e308"}, "--width takes"},
        {VELTRANO_TOOL_HOST, {"--out", aFile}, "host: "},
        {VELTRANO_TOOL_HOST, {"--coordinates", "nan,13"}, "cannot use --coordinates"},
    };
    for (const Case& c : cases) {
        std::string line = fs::path(c.program).filename().string();
        for (const std::string& arg : c.args) line += " " + arg;
        SCOPED_TRACE(line);
        const Ended ended = run(c.program, c.args, here);
        EXPECT_EQ(ended.signal, 0) << ended.err;
        EXPECT_GT(ended.status, 0) << ended.err;
        EXPECT_NE(ended.err.find(c.says), std::string::npos) << ended.err;
    }
}

}  // namespace
