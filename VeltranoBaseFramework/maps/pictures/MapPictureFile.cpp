/*
 * Reads and writes one composed picture in the picture cache folder, at a path settled once in the
 * constructor. An empty path, from a missing folder or a refused name, makes read return nothing
 * and write do nothing. Failures go to the log, and the caller goes on without a stored picture.
 */
#include "VeltranoBaseFramework/maps/pictures/MapPictureFile.h"

#include "VeltranoBaseFramework/maps/tiles/MapTileCache.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"

namespace vbase {

namespace fs = std::filesystem;

namespace {

// The picture cache folder, made when missing; empty when there is none.
fs::path pictureFolder() {
    const fs::path folder = MapTileCache::getCacheDirectory();
    if (folder.empty()) return folder;
    const pf::FileManager& files = pf::FileManager::defaultManager();
    if (!files.isDirectory(folder)) {
        // The path is returned even after a failure, so a later write is still tried and logs its
        // own error.
        if (const pf::Error error = files.createDirectory(folder, true)) {
            pf::Log::write("picture folder not made: " + error.description());
        }
    }
    return folder;
}

}  // namespace

MapPictureFile::MapPictureFile(const std::string& name) {
    const fs::path folder = pictureFolder();
    // The check matters because an overlay's name contains the layer's id as text; a refused name
    // leaves the path empty.
    if (!folder.empty() && MapTileCache::isSafeComponent(name)) path_ = folder / name;
}

std::shared_ptr<pf::Image> MapPictureFile::read() const {
    if (path_.empty() || !pf::FileManager::defaultManager().fileExists(path_)) return nullptr;
    auto picture = pf::Image::readFile(path_);
    if (!picture) {
        pf::Log::write("stored picture unreadable, composed again: " + path_.string());
        return nullptr;
    }
    return std::make_shared<pf::Image>(std::move(*picture));
}

void MapPictureFile::write(const pf::Image& picture) const {
    if (path_.empty()) return;
    pf::Error failure;
    const auto png = picture.pngData(&failure);
    if (!png) return pf::Log::write("picture not encoded: " + failure.description());
    if (const pf::Error written = pf::FileManager::defaultManager().writeAtomically(path_, *png)) {
        pf::Log::write("picture not kept: " + written.description());
    }
}

}  // namespace vbase
