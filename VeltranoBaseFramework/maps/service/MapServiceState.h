#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "VeltranoBaseFramework/maps/service/MapKeySet.h"
#include "platform/foundation/Value.h"

namespace vbase {

// A shared dictionary and its lock. The lock is re-entrant: answers from a cache are sent while
// it is held, and the delegate may call the service again from inside them.
struct MapLockedDictionary {
    std::recursive_mutex mutex;
    // None until it is first made or loaded.
    std::optional<pf::Dictionary> value;
};

// What every map service shares: the menu, pressure-level menu and frame-list caches, the two
// configurations and the lists of downloads in progress. One per caches folder, which in the
// application means one per process; a test's fresh sandbox starts with empty state.
struct MapServiceState {
    // The state of the environment's caches folder, made on first use.
    static std::shared_ptr<MapServiceState> shared();

    // "insertdtg" and "content" (the top-level menu entries).
    MapLockedDictionary menuCache;
    MapLockedDictionary gribMenuCache;
    // Frame-list key → "insertdtg" and "content" (the frame-list parser's dictionary).
    MapLockedDictionary productionCache;
    // The attributes of the menus' "Config" elements; the tile code reads the map menu's.
    MapLockedDictionary config;
    MapLockedDictionary gribConfig;
    // Frame-list keys whose request is being started or awaited.
    MapKeySet downloadSet;
    // Tile addresses being downloaded; one lock for every instance, a new instance empties it.
    MapKeySet pendingImageDownloads;
    // Bytes of tile bodies received.
    std::atomic<std::uint64_t> downloadCounter{0};
};

}  // namespace vbase
