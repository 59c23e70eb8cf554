#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"

namespace vbase {

// The weather service's bookkeeping of downloads: which are in progress and when the answer of
// the latest download of each kind and location arrived. Each half has its own lock, and none is
// ever held while anything outside this class runs, so a caller may act on an answer (call a
// completion, ask a delegate) without risk of a deadlock.
class WeatherDownloadLedger {
public:
    // "<module>-<uid>", e.g. "premium-1234": one download kind of one location.
    static std::string downloadKey(const std::string& module, std::int64_t uid);

    WeatherDownloadLedger();

    // Downloads in progress: download keys (texts) and the location numbers of synchronous
    // downloads, in the order they were admitted.
    pf::Array pending() const;
    std::size_t pendingCount() const;
    bool isPending(const pf::Value& entry) const;
    // Appends `entry` unless it is there already, in one critical section, so two callers can
    // never both admit the same download; answers whether it was appended.
    bool admit(const pf::Value& entry);
    // Removes every entry equal to `entry`.
    void remove(const pf::Value& entry);
    // Empties the list; answers whether it held anything.
    bool clearPending();

    // When the latest answer (or transport failure) for `key` arrived; kept for the process's life.
    void noteAnswer(const std::string& key, pf::Date arrived);
    std::optional<pf::Date> latestAnswer(const std::string& key) const;
    // Whether that answer arrived later than `moment`.
    bool answeredAfter(const std::string& key, pf::Date moment) const;

private:
    mutable std::mutex pendingMutex_;
    pf::Array pendingDownloads_;
    mutable std::mutex latestMutex_;
    std::map<std::string, pf::Date, std::less<>> latestDownloads_;
};

}  // namespace vbase
