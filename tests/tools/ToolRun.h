#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// One of the tools run as a child process, as a user runs it: in a folder of the test's, its
// standard output and error kept in files there. Several may run at once, each under its own
// name. An alarm ends a run that would never end, and the test sees the signal.
class ToolRun {
public:
    struct Ended {
        int status = -1;  // the exit status; -1 when a signal ended it
        int signal = 0;
        std::string out;
        std::string err;
    };

    // A command-line tool has this long; a whole demo run is given more.
    static constexpr unsigned kLongestSeconds = 60;

    ToolRun(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& folder,
            const std::string& name = "tool", unsigned longestSeconds = kLongestSeconds);
    // Waits for a run nobody waited for, so that no child outlives its test.
    ~ToolRun();
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;

    // Waits for the run to end; once only.
    Ended wait();

    static Ended run(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& folder) {
        return ToolRun(program, args, folder).wait();
    }

private:
    pid_t child_ = -1;
    std::filesystem::path outFile_;
    std::filesystem::path errFile_;
};

}  // namespace testsupport
