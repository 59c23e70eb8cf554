// The tools run as a user runs them, with a command line they cannot use or a place they cannot
// read or write: each ends with a message on standard error and a non-zero status, never by a
// signal and never waiting for ever.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestEnvironment.h"
#include "tests/tools/ToolRun.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ToolRun;
using Ended = ToolRun::Ended;

// Labels a case in the failure trace only and never reaches a shell, so quotes inside an argument
// are not escaped. The quotes make an empty argument visible: a program at /bin/host with --out
// and an empty value gives host '--out' ''.
std::string commandLine(const char* program, const std::vector<std::string>& args) {
    std::string line = fs::path(program).filename().string();
    for (const std::string& arg : args) line += " '" + arg + "'";
    return line;
}

// Each row pairs a command line with a fragment of the expected message and an exit status. The
// paths are real ones in the sandbox, so the failures come from the file system or from a number
// the tool will not take, and every run has to end by itself.
TEST(ToolCommandLineTest, BadInvocationsEndWithAMessageAndAFailingStatus) {
    testsupport::TestEnvironment environment;
    const fs::path here = environment.sandbox();
    const std::string aFile = (here / "a-file").string();
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before any tool starts.
    std::ofstream(aFile) << "not a folder";
    const std::string aFolder = (here / "a-folder").string();
    fs::create_directories(aFolder);
    // Nothing creates this path, so opening it must fail.
    const std::string missing = (here / "missing.archive").string();

    // The status comes last and has a default, so a row names it only when it expects something
    // other than 2.
    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::string says;
        // 2 for what the command line names and the tool cannot use; 1 for a run that failed.
        int status = 2;
    };
    // A path below aFile cannot become a folder, since its parent is a regular file. 1e308 is
    // still a finite double, so a test for infinity alone would let it through; inf covers the
    // other case. The --width row passes a file that is not JSON and still expects the complaint
    // about the width.
    const Case cases[] = {
        {VELTRANO_TOOL_WIDGET_HOST, {"--intent", aFolder}, "Is a directory"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--intent", missing}, "No such file or directory"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--out", aFile}, "cannot use the output folder"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--out", aFile + "/x"}, "cannot use the output folder"},
        // Without a place or a fix the request is never answered: the wait must have an end.
        {VELTRANO_TOOL_WIDGET_HOST, {"--device", "none", "--wait", "1e308"}, "--wait takes"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--wait", "inf"}, "--wait takes"},
        {VELTRANO_TOOL_INTENTS_HOST, {"--out", aFile + "/x"}, "cannot use the output folder"},
        {VELTRANO_TOOL_INTENTS_HOST, {"--out", aFolder}, "cannot write the archive", 1},
        {VELTRANO_TOOL_INTENTS_HOST, {"--timeout", "1e308"}, "--timeout takes"},
        {VELTRANO_TOOL_NOTIFICATION_HOST, {"--user-info", aFolder}, "Is a directory"},
        {VELTRANO_TOOL_NOTIFICATION_HOST, {"--user-info", missing}, "No such file or directory"},
        {VELTRANO_TOOL_NOTIFICATION_HOST, {"--user-info", aFile, "--width", "1e308"}, "--width takes"},
        {VELTRANO_TOOL_HOST, {"--out", aFile}, "host: cannot use the output folder"},
        {VELTRANO_TOOL_HOST, {"--out", aFile + "/x"}, "host: cannot use the output folder"},
        {VELTRANO_TOOL_HOST, {"--coordinates", "nan,13"}, "cannot use --coordinates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(commandLine(c.program, c.args));
        // Runs follow one another and share one pair of output files in the sandbox. Each run
        // truncates them at its start, so no text is carried over from the row before.
        const Ended ended = ToolRun::run(c.program, c.args, here);
        // A run stopped by its alarm shows up here as a signal, and its status stays at -1.
        // Checking the signal first tells a hang or a crash from a wrong exit status.
        EXPECT_EQ(ended.signal, 0) << ended.err;
        EXPECT_EQ(ended.status, c.status) << ended.err;
        EXPECT_NE(ended.err.find(c.says), std::string::npos) << ended.err;
    }
}

// What no run can use is refused before anything starts: one line that names the tool and says
// what the option takes, then the usage, and status 2.
TEST(ToolCommandLineTest, UnusableOptionsAreRefusedAtOnceWithTheUsage) {
    testsupport::TestEnvironment environment;
    const fs::path here = environment.sandbox();
    const std::string push = (here / "push.json").string();
    // A push that reads as JSON, so that in the rows with --width and --page the file is not what
    // gets refused.
    std::ofstream(push) << R"({"aps":{"alert":"x"}})";

    // No status here, unlike the table above: every row must end with 2.
    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::string says;
    };
    // The rows keep near misses apart: an empty value from an absent one, and a number with
    // trailing characters from one out of range. -0.0 compares equal to zero, so that pair counts
    // as 0,0. Twenty nines exceed even an unsigned 64-bit integer, and port 70000 lies above
    // 65535.
    const Case cases[] = {
        {VELTRANO_TOOL_HOST, {"--out", ""}, "--out takes a folder"},
        {VELTRANO_TOOL_HOST, {"--search", ""}, "--search takes a name"},
        // No location record has both coordinates at zero.
        {VELTRANO_TOOL_HOST, {"--coordinates", "0,0"}, "--coordinates takes"},
        {VELTRANO_TOOL_HOST, {"--coordinates", "-0.0,0"}, "--coordinates takes"},
        {VELTRANO_TOOL_HOST, {"--location", "12x"}, "--location takes"},
        {VELTRANO_TOOL_HOST, {"--location", "99999999999999999999"}, "--location takes"},
        {VELTRANO_TOOL_HOST, {"--units", "kelvin"}, "--units takes"},
        {VELTRANO_TOOL_HOST, {"--out"}, "cannot use --out: no value"},
        {VELTRANO_TOOL_HOST, {"--bogus", "1"}, "cannot use --bogus 1: no such option"},
        {VELTRANO_TOOL_HOST, {"--location", "1", "--search", "Berlin"}, "exclude each other"},
        // The widget's client takes https, or plain http to the fixture servers only.
        {VELTRANO_TOOL_WIDGET_HOST, {"--feed", ""}, "--feed takes"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--feed", "::::"}, "--feed takes"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--feed", "http://example.com/"}, "--feed takes"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--feed", "https://example.com/forecasts"}, "--feed takes"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--now", "9999-12-31T23:59"}, "--now takes"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--now", "1969-12-31T23:59"}, "--now takes"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--now", "tomorrow"}, "--now takes"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--out", ""}, "--out takes a folder"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--intent", ""}, "--intent takes a file"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--place", ""}, "--place takes"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--reloads", "1e3"}, "--reloads takes"},
        {VELTRANO_TOOL_WIDGET_HOST, {"--wait"}, "missing value for --wait"},
        {VELTRANO_TOOL_INTENTS_HOST, {"--out", ""}, "--out takes a file"},
        {VELTRANO_TOOL_INTENTS_HOST, {"--place", "52.5,13.4,"}, "--place takes"},
        {VELTRANO_TOOL_INTENTS_HOST, {"--device", "nan,13"}, "--device takes"},
        {VELTRANO_TOOL_INTENTS_HOST, {"--bogus", "1"}, "unknown option --bogus"},
        {VELTRANO_TOOL_NOTIFICATION_HOST, {"--user-info", ""}, "--user-info takes a file"},
        {VELTRANO_TOOL_NOTIFICATION_HOST, {}, "--user-info is needed"},
        {VELTRANO_TOOL_NOTIFICATION_HOST, {"--user-info", push, "--width", "-1"}, "--width takes"},
        {VELTRANO_TOOL_NOTIFICATION_HOST, {"--user-info", push, "--page", "later"}, "--page takes"},
        {VELTRANO_TOOL_FEED_SERVER, {"--port", "18931x"}, "--port takes"},
        {VELTRANO_TOOL_FEED_SERVER, {"--port", "70000"}, "--port takes"},
        {VELTRANO_TOOL_FEED_SERVER, {"--bogus"}, "cannot use --bogus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(commandLine(c.program, c.args));
        const Ended ended = ToolRun::run(c.program, c.args, here);
        EXPECT_EQ(ended.status, 2) << ended.err;
        const std::string tool = fs::path(c.program).filename().string();
        const std::size_t lineEnd = ended.err.find('\n');
        // Has to be fatal: with npos, lineEnd + 1 would wrap to 0 and the usage check below would
        // look at the start of the text instead. It leaves the whole test, so later rows do not
        // run after such a failure.
        ASSERT_NE(lineEnd, std::string::npos) << ended.err;
        const std::string first = ended.err.substr(0, lineEnd);
        // Searching backwards from position 0 can match only at position 0, which makes rfind a
        // test for a prefix.
        EXPECT_EQ(first.rfind(tool + ": ", 0), 0u) << first;
        EXPECT_NE(first.find(c.says), std::string::npos) << first;
        // The usage must begin right after the first newline, so the message cannot spread over a
        // second line.
        EXPECT_EQ(ended.err.substr(lineEnd + 1).rfind("usage: " + tool + " ", 0), 0u) << ended.err;
    }
}

// Help that was asked for is a result and not an error: it goes to standard output, standard error
// stays empty and the status is 0. All the programs named in the two tables above are held to
// this.
TEST(ToolCommandLineTest, HelpPrintsTheUsageAndSucceeds) {
    testsupport::TestEnvironment environment;
    for (const char* program : {VELTRANO_TOOL_HOST, VELTRANO_TOOL_WIDGET_HOST, VELTRANO_TOOL_INTENTS_HOST,
                                VELTRANO_TOOL_NOTIFICATION_HOST, VELTRANO_TOOL_FEED_SERVER}) {
        SCOPED_TRACE(program);
        const Ended ended = ToolRun::run(program, {"--help"}, environment.sandbox());
        EXPECT_EQ(ended.status, 0) << ended.err;
        EXPECT_EQ(ended.err, "");
        EXPECT_EQ(ended.out.rfind("usage: " + fs::path(program).filename().string() + " ", 0), 0u) << ended.out;
    }
}

// A push file the host cannot use is described in its own words, not in the JSON reader's.
TEST(ToolCommandLineTest, APushFileThatHoldsNoPushIsDescribedInTheHostsWords) {
    testsupport::TestEnvironment environment;
    const fs::path here = environment.sandbox();
    // The third text is the bytes FF and FE, which never occur in UTF-8, followed by an empty
    // object. The object alone would read as JSON, so the refusal must come from the two bytes.
    // The last two texts are valid JSON of the wrong kind and need a message of their own.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"", "holds no push: the file is empty"},
        {"{\"aps\": ", "holds no push: its text does not read as JSON"},
        {"\xff\xfe{}", "holds no push: its text does not read as JSON"},
        {"[1, 2]", "holds no push: its JSON is not an object, which a push is"},
        {"\"news\"", "holds no push: its JSON is not an object, which a push is"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = (here / "push.json").string();
        // Each case overwrites the same file. Binary mode keeps the bytes as written, and the
        // temporary stream closes before the tool reads them.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        const Ended ended = ToolRun::run(VELTRANO_TOOL_NOTIFICATION_HOST, {"--user-info", file}, here);
        EXPECT_EQ(ended.status, 2) << ended.err;
        // Compares the whole of standard error, so neither a parser's detail nor the usage may
        // follow the sentence.
        EXPECT_EQ(ended.err, "notification-host: " + file + " " + c.says + "\n");
    }
}

}  // namespace
