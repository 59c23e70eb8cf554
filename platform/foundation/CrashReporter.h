#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace pf {

// Where diagnostic lines and custom keys (such as "OVRunmodeMode") go. The process keeps the
// most recent lines in memory so tests can read them back; with VELTRANO_LOG_STDERR set in the
// environment (or `setEchoesToStderr(true)`) each line is also written to stderr.
// Every operation may be called from any thread.
class CrashReporter {
public:
    // Older lines are dropped beyond this, so a long-running demo does not grow without bound.
    static constexpr std::size_t kMaximumLines = 1000;

    // Whether a line goes to stderr: as set for all, or always.
    enum class Echo { AsSet, Always };

    static CrashReporter& shared();

    void log(const std::string& line, Echo echo = Echo::AsSet);
    void setCustomValue(const std::string& key, const std::string& value);

    std::vector<std::string> lines() const;
    std::optional<std::string> customValue(const std::string& key) const;
    void clear();

    void setEchoesToStderr(bool echo);

private:
    CrashReporter();

    mutable std::mutex mutex_;
    // A ring: once full, a new line is written over the oldest (at `oldest_`), so logging allocates
    // only what the line's text needs and frees what the old one held.
    std::vector<std::string> lines_;
    std::size_t oldest_ = 0;
    std::map<std::string, std::string, std::less<>> customValues_;
    bool echoesToStderr_ = false;
};

}  // namespace pf
