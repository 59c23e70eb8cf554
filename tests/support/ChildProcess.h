#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Runs a program of the test build to its end and says how it ended: its exit status, or the
// signal that ended it, and what it wrote to stdout and stderr. A program still running after
// `limit` is killed and reported as not ended.
struct ChildProcess {
    bool ended = false;
    std::optional<int> status;  // when it exited
    std::optional<int> signal;  // when a signal ended it
    std::string output;         // stdout and stderr, interleaved

    static ChildProcess run(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                            std::chrono::seconds limit);
    // "exit status 0", "signal 8 (Floating point exception)", "still running after the limit"
    std::string describe() const;
};

}  // namespace testsupport
