/*
 * Keeps one state object per caches folder in a static map, so callers that see the same folder
 * share one instance.
 */
#include "VeltranoBaseFramework/maps/service/MapServiceState.h"

#include <filesystem>
#include <map>

#include "platform/foundation/FileManager.h"

namespace vbase {

std::shared_ptr<MapServiceState> MapServiceState::shared() {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::shared_ptr<MapServiceState>> states;
    const std::filesystem::path caches = pf::FileManager::defaultManager().cachesDirectory();
    std::lock_guard lock(mutex);
    // operator[] adds an empty pointer for a new folder, which the next line fills while the lock
    // is still held.
    std::shared_ptr<MapServiceState>& state = states[caches];
    if (!state) state = std::make_shared<MapServiceState>();
    return state;
}

}  // namespace vbase
