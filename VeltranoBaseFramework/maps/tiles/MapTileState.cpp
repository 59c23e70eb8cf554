/*
 * Keeps what tile loading shares across the process: the waiters of each download in flight and
 * the creation dates of cache folders. Each beginDownload that returns true must be matched by a
 * finishDownload for the same address, or later requests wait in vain. Downloads and dates have
 * separate locks, so a slow folder read does not hold up downloads.
 */
#include "VeltranoBaseFramework/maps/tiles/MapTileState.h"

#include "platform/foundation/FileManager.h"

namespace vbase {

std::shared_ptr<MapTileState> MapTileState::shared() {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::shared_ptr<MapTileState>> states;
    const std::filesystem::path caches = pf::FileManager::defaultManager().cachesDirectory();
    std::lock_guard lock(mutex);
    // The first use of a caches directory creates an empty entry, filled below; entries are never
    // removed.
    std::shared_ptr<MapTileState>& state = states[caches];
    if (!state) state = std::make_shared<MapTileState>();
    return state;
}

// A new service empties `pending` while downloads may still run; a request sent again then
// shares the waiters of the first, and whichever ends first answers them all, once.
bool MapTileState::beginDownload(MapKeySet& pending, const std::string& address, Waiter waiter,
                                 const std::function<void()>& onJoined) {
    std::lock_guard lock(downloadsMutex_);
    if (pending.insert(address)) {
        // Leaves an existing list untouched, so earlier waiters survive a second send.
        waiters_.try_emplace(address);
        return true;
    }
    onJoined();
    waiters_[address].push_back(std::move(waiter));
    return false;
}

std::vector<MapTileState::Waiter> MapTileState::finishDownload(MapKeySet& pending, const std::string& address) {
    std::lock_guard lock(downloadsMutex_);
    pending.erase(address);
    std::vector<Waiter> waiting;
    if (const auto found = waiters_.find(address); found != waiters_.end()) {
        waiting = std::move(found->second);
        waiters_.erase(found);
    }
    return waiting;
}

std::optional<pf::Date> MapTileState::folderCreationDate(const std::filesystem::path& folder,
                                                         const std::function<std::optional<pf::Date>()>& read) {
    std::lock_guard lock(agesMutex_);
    if (const auto found = dirAge_.find(folder); found != dirAge_.end()) return found->second;
    const std::optional<pf::Date> created = read();
    // A failed read is not remembered, so the next call tries again.
    if (created) dirAge_[folder] = *created;
    return created;
}

void MapTileState::forgetFolder(const std::filesystem::path& folder) {
    std::lock_guard lock(agesMutex_);
    dirAge_.erase(folder);
}

}  // namespace vbase
