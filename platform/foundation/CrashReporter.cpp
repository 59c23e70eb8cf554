/*
 * Keeps recent diagnostic lines in a ring and the latest value of each custom key, with one mutex
 * over both. While the ring fills, `oldest_` stays 0; once it is full, `oldest_` is both the next
 * slot to overwrite and the first line to read.
 */
#include "platform/foundation/CrashReporter.h"

#include <cstdio>
#include <cstdlib>

namespace pf {

CrashReporter& CrashReporter::shared() {
    static CrashReporter instance;
    return instance;
}

CrashReporter::CrashReporter() {
    const char* echo = std::getenv("VELTRANO_LOG_STDERR");
    // Unset, empty and "0" leave the echo off; other text turns it on.
    echoesToStderr_ = echo && *echo && std::string(echo) != "0";
    lines_.reserve(kMaximumLines);
}

void CrashReporter::log(const std::string& line, Echo echo) {
    std::lock_guard lock(mutex_);
    if (lines_.size() < kMaximumLines) {
        lines_.push_back(line);
    } else {
        lines_[oldest_] = line;
        oldest_ = (oldest_ + 1) % kMaximumLines;
    }
    // Under the lock, so lines from several threads never interleave on stderr.
    if (echoesToStderr_ || echo == Echo::Always) std::fprintf(stderr, "%s\n", line.c_str());
}

void CrashReporter::setCustomValue(const std::string& key, const std::string& value) {
    std::lock_guard lock(mutex_);
    customValues_[key] = value;
}

std::vector<std::string> CrashReporter::lines() const {
    std::lock_guard lock(mutex_);
    // Unrolls the ring: with `oldest_` at 3, slots 3 to the end come first, then 0 to 2. Until the
    // ring is full, the second part is empty.
    std::vector<std::string> inOrder(lines_.begin() + static_cast<std::ptrdiff_t>(oldest_), lines_.end());
    inOrder.insert(inOrder.end(), lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(oldest_));
    return inOrder;
}

std::optional<std::string> CrashReporter::customValue(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = customValues_.find(key);
    if (it == customValues_.end()) return std::nullopt;
    return it->second;
}

void CrashReporter::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
    // Must go back together with the lines, or `lines` would start past the end of the emptied
    // vector.
    oldest_ = 0;
    customValues_.clear();
}

void CrashReporter::setEchoesToStderr(bool echo) {
    std::lock_guard lock(mutex_);
    echoesToStderr_ = echo;
}

}  // namespace pf
