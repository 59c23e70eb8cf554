#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "VeltranoBaseFramework/maps/service/MapKeySet.h"
#include "VeltranoBaseFramework/maps/tiles/MapTileTransfer.h"
#include "platform/foundation/Date.h"

namespace vbase {

// What the tile code of every map service shares besides the list of addresses in flight: who
// waits for each of those downloads, and the remembered creation dates of frame folders. One
// per caches folder, as the rest of the shared map state.
class MapTileState {
public:
    using Waiter = std::function<void(const MapTileTransfer& transfer)>;

    static std::shared_ptr<MapTileState> shared();

    // Marks `address` as in flight in `pending`: true when it was not, and the caller sends the
    // request; otherwise `onJoined` runs and `waiter` is kept, both under the lock, so the joining
    // load's marks are set before that download can end and answer the waiter.
    bool beginDownload(MapKeySet& pending, const std::string& address, Waiter waiter,
                       const std::function<void()>& onJoined);
    // Takes `address` off the list and hands back the loads that waited for it.
    std::vector<Waiter> finishDownload(MapKeySet& pending, const std::string& address);

    // The remembered creation date of a frame folder; when none is remembered, `read` is asked
    // (under the same lock, so one folder is read once) and what it gives is remembered.
    std::optional<pf::Date> folderCreationDate(const std::filesystem::path& folder,
                                               const std::function<std::optional<pf::Date>()>& read);
    void forgetFolder(const std::filesystem::path& folder);

private:
    std::mutex downloadsMutex_;
    std::map<std::string, std::vector<Waiter>> waiters_;
    std::mutex agesMutex_;
    std::map<std::filesystem::path, pf::Date> dirAge_;
};

}  // namespace vbase
