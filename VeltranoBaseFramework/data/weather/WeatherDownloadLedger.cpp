/*
 * Keeps a list of running downloads and a map of arrival times, each behind its own mutex. A
 * download is meant to be admitted before it starts and removed when it ends, while its arrival
 * time stays in the map. The two halves share no data, and no method takes both locks.
 */
#include "VeltranoBaseFramework/data/weather/WeatherDownloadLedger.h"

#include <algorithm>

namespace vbase {

namespace {
constexpr std::size_t kInitialPendingCapacity = 10;
}  // namespace

std::string WeatherDownloadLedger::downloadKey(const std::string& module, std::int64_t uid) {
    return module + "-" + std::to_string(uid);
}

WeatherDownloadLedger::WeatherDownloadLedger() { pendingDownloads_.reserve(kInitialPendingCapacity); }

pf::Array WeatherDownloadLedger::pending() const {
    std::lock_guard lock(pendingMutex_);
    return pendingDownloads_;
}

std::size_t WeatherDownloadLedger::pendingCount() const {
    std::lock_guard lock(pendingMutex_);
    return pendingDownloads_.size();
}

bool WeatherDownloadLedger::isPending(const pf::Value& entry) const {
    std::lock_guard lock(pendingMutex_);
    return std::find(pendingDownloads_.begin(), pendingDownloads_.end(), entry) != pendingDownloads_.end();
}

bool WeatherDownloadLedger::admit(const pf::Value& entry) {
    std::lock_guard lock(pendingMutex_);
    // Search and append stay under one lock; `isPending` followed by a separate append would let
    // two threads in.
    if (std::find(pendingDownloads_.begin(), pendingDownloads_.end(), entry) != pendingDownloads_.end()) return false;
    pendingDownloads_.push_back(entry);
    return true;
}

void WeatherDownloadLedger::remove(const pf::Value& entry) {
    std::lock_guard lock(pendingMutex_);
    std::erase(pendingDownloads_, entry);
}

bool WeatherDownloadLedger::clearPending() {
    std::lock_guard lock(pendingMutex_);
    const bool held = !pendingDownloads_.empty();
    pendingDownloads_.clear();
    return held;
}

void WeatherDownloadLedger::noteAnswer(const std::string& key, pf::Date arrived) {
    std::lock_guard lock(latestMutex_);
    // The last call wins, even when its moment is earlier than the stored one.
    latestDownloads_.insert_or_assign(key, arrived);
}

std::optional<pf::Date> WeatherDownloadLedger::latestAnswer(const std::string& key) const {
    std::lock_guard lock(latestMutex_);
    const auto found = latestDownloads_.find(key);
    if (found == latestDownloads_.end()) return std::nullopt;
    return found->second;
}

bool WeatherDownloadLedger::answeredAfter(const std::string& key, pf::Date moment) const {
    // `latestAnswer` takes the lock itself, so it must not be held here. With no answer the result
    // is false, as it is for one at exactly `moment`.
    const std::optional<pf::Date> latest = latestAnswer(key);
    return latest && *latest > moment;
}

}  // namespace vbase
