/*
 * Works out where the map tiles lie on disk and deletes the background folder on request. The
 * paths build on rootDir, and an empty path stands for "no root" all the way down, so callers must
 * test for it before touching the disk.
 */
#include "VeltranoBaseFramework/maps/MapTileCache.h"

#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace vbase {

std::optional<std::filesystem::path> MapTileCache::getRootDirectory() {
    const std::filesystem::path caches = pf::FileManager::defaultManager().cachesDirectory();
    if (caches.empty()) return std::nullopt;
    return caches / pf::Environment::current().mainBundleIdentifier();
}

std::filesystem::path MapTileCache::rootDir() {
    std::lock_guard lock(mutex_);
    // Without a caches folder the field stays empty and the next call tries again. Setting an
    // empty root likewise makes the next call work it out anew.
    if (rootDir_.empty()) rootDir_ = getRootDirectory().value_or(std::filesystem::path());
    return rootDir_;
}

void MapTileCache::setRootDir(std::filesystem::path root) {
    std::lock_guard lock(mutex_);
    rootDir_ = std::move(root);
}

std::filesystem::path MapTileCache::backgroundDirectory() {
    const std::filesystem::path root = rootDir();
    return root.empty() ? root : root / kBackgroundFolder;
}

std::filesystem::path MapTileCache::backgroundConfigFile() {
    const std::filesystem::path folder = backgroundDirectory();
    return folder.empty() ? folder : folder / kConfigFileName;
}

bool MapTileCache::clearBackground() {
    const std::filesystem::path folder = backgroundDirectory();
    const pf::FileManager& files = pf::FileManager::defaultManager();
    // False here means there was nothing to delete; only a failed removal is logged.
    if (folder.empty() || !files.fileExists(folder)) return false;
    if (const pf::Error error = files.removeItem(folder)) {
        pf::Log::write("background map not cleared: " + error.description());
        return false;
    }
    return true;
}

}  // namespace vbase
