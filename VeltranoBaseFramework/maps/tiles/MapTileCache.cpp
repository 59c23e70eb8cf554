/*
 * Turns tile requests into paths below a root folder, loads and stores the bytes there, and
 * deletes what has aged. Loading and saving both take their folder from tileFolder, which relies
 * on frameFolder for layers; a load first drops stale entries, then reads and decodes, while a
 * save ends in writeData. A request without a usable path skips the disk. The mutex guards only
 * the root path. Frame folder dates go through the shared MapTileState, so code that deletes a
 * frame folder must also make the state forget it.
 */
#include "VeltranoBaseFramework/maps/tiles/MapTileCache.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "VeltranoBaseFramework/maps/tiles/KEImageDescriptor.h"
#include "VeltranoBaseFramework/maps/tiles/MapTileState.h"
#include "VeltranoBaseFramework/maps/tiles/OVGContainer.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"

namespace vbase {

namespace fs = std::filesystem;

namespace {

// Years 1 and 9999 bound the calendar's four-digit text; a frame time beyond them is pinned to
// the edge rather than overflowing the conversion.
constexpr double kEarliestFolderTime = -62135596800;
constexpr double kLatestFolderTime = 253402300799;

// The frame time as the platform writes a date: "2024-03-05 14:30:00 +0000", always UTC. None for
// a time that is not a number.
std::optional<std::string> folderTime(pf::Date date) {
    const double interval = date.timeIntervalSince1970();
    // std::clamp would let a NaN through, and converting that to time_t is undefined.
    if (std::isnan(interval)) return std::nullopt;
    // The cast cuts off fractions: 1709649000 and 1709649000.7 both give "2024-03-05 14:30:00
    // +0000", so such frames share a folder.
    const auto seconds = static_cast<std::time_t>(std::clamp(interval, kEarliestFolderTime, kLatestFolderTime));
    std::tm parts{};
    if (!gmtime_r(&seconds, &parts)) return std::nullopt;
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts) == 0) return std::nullopt;
    return text;
}

// None when the attributes can't be read. Callers then delete nothing, because a folder of unknown
// age doesn't count as old.
std::optional<pf::Date> creationDateOf(const fs::path& path) {
    const auto attributes = pf::FileManager::defaultManager().attributesOfItem(path);
    if (!attributes) return std::nullopt;
    return attributes->creationDate;
}

// A failed removal is logged and not reported back, so callers carry on as if the entry were gone.
void removeLogged(const fs::path& path, const char* why) {
    if (const pf::Error error = pf::FileManager::defaultManager().removeItem(path)) {
        pf::Log::write(std::string(why) + " not removed: " + error.description());
    }
}

}  // namespace

MapTileCache::MapTileCache() : state_(MapTileState::shared()) {}

MapTileCache::~MapTileCache() = default;

std::optional<fs::path> MapTileCache::getRootDirectory() {
    const fs::path caches = pf::FileManager::defaultManager().cachesDirectory();
    if (caches.empty()) return std::nullopt;
    // An identifier that is no single folder name would make the caches folder itself, or a
    // folder outside it, the root that the clean-up empties.
    const std::string identifier = pf::Environment::current().mainBundleIdentifier();
    if (!isSafeComponent(identifier)) {
        pf::Log::write("no tile cache: the bundle identifier \"" + identifier + "\" is no folder name");
        return std::nullopt;
    }
    return caches / identifier;
}

fs::path MapTileCache::getCacheDirectory() {
    const fs::path caches = pf::FileManager::defaultManager().cachesDirectory();
    return caches.empty() ? caches : caches / kPictureFolder;
}

// An empty rootDir_ means "not worked out yet". If no root can be found, the empty path is
// returned and the next call tries again; setting an empty root likewise brings back the default.
// Path building goes through here instead of reading rootDir_ without the lock.
fs::path MapTileCache::rootDir() {
    std::lock_guard lock(mutex_);
    if (rootDir_.empty()) rootDir_ = getRootDirectory().value_or(fs::path());
    return rootDir_;
}

void MapTileCache::setRootDir(fs::path root) {
    std::lock_guard lock(mutex_);
    rootDir_ = std::move(root);
}

fs::path MapTileCache::backgroundDirectory() {
    const fs::path root = rootDir();
    return root.empty() ? root : root / kBackgroundFolder;
}

fs::path MapTileCache::backgroundConfigFile() {
    const fs::path folder = backgroundDirectory();
    return folder.empty() ? folder : folder / kConfigFileName;
}

// False also covers a background folder that doesn't exist, so it doesn't by itself mean that a
// deletion failed.
bool MapTileCache::clearBackground() {
    const fs::path folder = backgroundDirectory();
    const pf::FileManager& files = pf::FileManager::defaultManager();
    if (folder.empty() || !files.fileExists(folder)) return false;
    if (const pf::Error error = files.removeItem(folder)) {
        pf::Log::write("background map not cleared: " + error.description());
        return false;
    }
    return true;
}

// Refuses "..", "" and "a/b" but accepts "a..b", which is an ordinary name. A NUL is refused
// because system calls end a path at the first one, so the file reached would differ from the name
// checked.
bool MapTileCache::isSafeComponent(const std::string& text) {
    return !text.empty() && text != "." && text != ".." && text.find('/') == std::string::npos &&
           text.find('\0') == std::string::npos;
}

// Layer "radar" at 14:30 UTC on 5 March 2024 gives root/radar/2024-03-05 14:30:00 +0000. Only the
// layer id needs the component check, since the time text is built here and holds no slash.
std::optional<fs::path> MapTileCache::frameFolder(const KEImageDescriptor& request) {
    const auto layer = request.parameter();
    const auto dtg = request.dtg();
    if (!layer || !dtg || !isSafeComponent(*layer)) return std::nullopt;
    const auto time = folderTime(*dtg);
    const fs::path root = rootDir();
    if (!time || root.empty()) return std::nullopt;
    return root / *layer / *time;
}

// The missing layer id alone selects the background map; an unusable id gives none and doesn't
// fall back to it. Zoom 5, column 17 becomes root/map/level5/17 for the background and
// <frame>/level5/17 for a layer. With a file name set, pressure level 500 gives <frame>/500, and
// zoom and column play no part.
std::optional<fs::path> MapTileCache::tileFolder(const KEImageDescriptor& request) {
    if (!request.parameter()) {
        const fs::path background = backgroundDirectory();
        if (background.empty()) return std::nullopt;
        return background / pf::format("level%ld", request.zoomLevel()) / pf::format("%ld", request.col());
    }
    const auto frame = frameFolder(request);
    if (!frame) return std::nullopt;
    if (request.filename()) return *frame / pf::format("%d", request.pressureLevel());
    return *frame / pf::format("level%ld", request.zoomLevel()) / pf::format("%ld", request.col());
}

std::optional<fs::path> MapTileCache::tileFile(const KEImageDescriptor& request) {
    const auto name = request.name();
    if (!name || !isSafeComponent(*name)) return std::nullopt;
    const auto folder = tileFolder(request);
    if (!folder) return std::nullopt;
    return *folder / *name;
}

// Two separate tests. With an mtime, the frame folder's creation date decides and the whole frame
// goes: a folder made at 14:00 is dropped for an mtime of 14:20 and kept for one of 14:00. Without
// an mtime, only single files of forecast layers can expire. A request with an mtime never reaches
// the forecast test.
bool MapTileCache::dropStaleEntry(const KEImageDescriptor& request, const fs::path& file) {
    if (const auto mtime = request.mtime()) {
        const auto frame = frameFolder(request);
        if (!frame) return false;
        const auto created = state_->folderCreationDate(*frame, [&] { return creationDateOf(*frame); });
        // The frame's data changed after its tiles were first stored.
        if (!created || *created >= *mtime) return false;
        removeLogged(*frame, "stale frame folder");
        // Must accompany the removal: a date still held for the deleted folder would make its
        // successor look stale too.
        state_->forgetFolder(*frame);
        return true;
    }
    const auto layer = request.parameter();
    if (!layer || !layer->ends_with(kForecastSuffix)) return false;
    const auto attributes = pf::FileManager::defaultManager().attributesOfItem(file);
    if (!attributes) return false;
    // Counts from the file's last write, so saving a tile again renews it. With the limit of 600
    // seconds, at 14:30:00 a tile written at 14:20:00 is kept and one from 14:19:59 goes.
    if (attributes->modificationDate >= pf::Date::now().dateByAddingTimeInterval(-kForecastTileLifetime)) return false;
    removeLogged(file, "aged forecast tile");
    return true;
}

// Each way out calls setResult, so a picture from an earlier load doesn't survive a miss.
// isLoading and needDownload aren't touched; the caller has to settle them.
void MapTileCache::loadImageFromDisk(KEImageDescriptor& request, bool decompress) {
    const auto file = tileFile(request);
    if (!file) return request.setResult(nullptr, std::nullopt);
    // Comes before the existence check because it may delete the very file that check looks for.
    if (dropStaleEntry(request, *file)) return request.setResult(nullptr, std::nullopt);
    const pf::FileManager& files = pf::FileManager::defaultManager();
    if (!files.fileExists(*file)) return request.setResult(nullptr, std::nullopt);

    // Read once: the same bytes are decoded and, for containers and pressure-level frames, kept.
    std::optional<pf::Data> bytes = dataImmediateLoadWithContentsOfFile(*file);
    std::shared_ptr<pf::Image> picture = bytes ? imageImmediateLoadWithData(*bytes, decompress) : nullptr;
    std::optional<pf::Data> body;
    // A pressure-level frame keeps its bytes even when they decode. Otherwise they are kept only
    // if decoding failed and the request has no frame time, as a possible container. A layer tile
    // with a frame time that doesn't decode therefore has no body and counts as damaged below. The
    // move must follow the decoding, which still needs the bytes.
    if (request.filename() || (!picture && !request.dtg())) body = std::move(bytes);
    // A file that is neither picture nor container was damaged outside: drop it and load anew.
    if (!picture && !(body && OVGContainer::validateOVG(*body))) {
        pf::Log::write("damaged tile removed: " + file->string());
        removeLogged(*file, "damaged tile");
        return request.setResult(nullptr, std::nullopt);
    }
    request.setResult(std::move(picture), std::move(body));
}

// The name is checked here because tileFolder doesn't look at it and writeData takes any name it
// is given.
bool MapTileCache::saveImageToDisk(const pf::Data& data, const KEImageDescriptor& request) {
    const auto folder = tileFolder(request);
    const auto name = request.name();
    if (!folder || !name || !isSafeComponent(*name)) return false;
    return writeData(data, *folder, *name);
}

// Joins folder and name unchecked, so the caller must have made sure that both are usable. The
// folder is made on demand, which also restores a frame folder that was dropped as stale.
bool MapTileCache::writeData(const pf::Data& data, const fs::path& folder, const std::string& name) {
    const pf::FileManager& files = pf::FileManager::defaultManager();
    if (!files.isDirectory(folder)) {
        if (const pf::Error error = files.createDirectory(folder, true)) {
            pf::Log::write("tile folder not made: " + error.description());
            return false;
        }
    }
    if (const pf::Error error = files.writeAtomically(folder / name, data)) {
        pf::Log::write("tile not written: " + error.description());
        return false;
    }
    return true;
}

std::shared_ptr<pf::Image> MapTileCache::imageImmediateLoadWithContentsOfFile(const fs::path& path, bool decompress) {
    const auto bytes = dataImmediateLoadWithContentsOfFile(path);
    if (!bytes) return nullptr;
    return imageImmediateLoadWithData(*bytes, decompress);
}

// Null means the bytes are no picture; loadImageFromDisk may then still accept them as a
// container.
std::shared_ptr<pf::Image> MapTileCache::imageImmediateLoadWithData(const pf::Data& data, bool decompress) {
    auto decoded = pf::Image::decode(data);
    if (!decoded) return nullptr;
    auto picture = std::make_shared<pf::Image>(std::move(*decoded));
    return decompress ? imagePreLoad(std::move(picture)) : picture;
}

std::optional<pf::Data> MapTileCache::dataImmediateLoadWithContentsOfFile(const fs::path& path) {
    return pf::FileManager::defaultManager().readFile(path);
}

// Age is taken from the folder's creation date on disk, not from the frame time in its name: with
// 172800 seconds, anything created more than 48 hours ago goes. A folder that can't be listed
// counts as finished.
bool MapTileCache::removeOldFrameFolders(const fs::path& layerFolder, const std::function<bool()>& outOfTime) {
    const pf::FileManager& files = pf::FileManager::defaultManager();
    const auto frames = files.contentsOfDirectory(layerFolder);
    if (!frames) return true;
    const pf::Date oldest = pf::Date::now().dateByAddingTimeInterval(-kFrameFolderLifetime);
    for (const std::string& name : *frames) {
        const fs::path frame = layerFolder / name;
        const auto created = creationDateOf(frame);
        if (created && *created < oldest) {
            removeLogged(frame, "old frame folder");
            state_->forgetFolder(frame);
        }
        // Asked after an entry is handled, so even a call that starts out of time gets through
        // one. An empty function means no limit.
        if (outOfTime && outOfTime()) return false;
    }
    return true;
}

// Works from one listing of the layer folders, taken before anything is deleted and used by both
// passes. Without a root the layer passes find nothing, yet the composed pictures are still
// removed.
void MapTileCache::clearCache(const Cleanup& cleanup) {
    const pf::FileManager& files = pf::FileManager::defaultManager();
    const fs::path root = rootDir();
    const auto entries = root.empty() ? std::nullopt : files.contentsOfDirectory(root);
    std::vector<std::string> layers;
    for (const std::string& name : entries.value_or(std::vector<std::string>())) {
        // The background folder has no frame folders; its children would be judged by age as if
        // they were frames. Plain files in the root are passed over.
        if (name != kBackgroundFolder && files.isDirectory(root / name)) layers.push_back(name);
    }
    // The result is ignored, so running out of time ends the work on one layer but not the loop: a
    // later layer still has its first entry checked.
    for (const std::string& layer : layers) removeOldFrameFolders(root / layer, cleanup.outOfTime);
    // A write killed between its temporary file and the rename leaves that file in a tile folder,
    // where no load ever looks and only a frame folder's age would remove it (the background
    // map's never).
    if (!root.empty()) files.removeStaleTemporaryFiles(root, true, cleanup.outOfTime);
    // The forecast layers once more, without asking for time: their frames go stale soonest.
    const std::set<std::string> forecasts = cleanup.forecastLayerIDs ? cleanup.forecastLayerIDs() : std::set<std::string>();
    for (const std::string& layer : layers) {
        if (forecasts.contains(layer)) removeOldFrameFolders(root / layer, nullptr);
    }
    // This folder lies beside the root, not in it, and goes as a whole whatever its age. The
    // existence check avoids logging a failed removal when there is nothing to remove.
    const fs::path pictures = getCacheDirectory();
    if (!pictures.empty() && files.fileExists(pictures)) removeLogged(pictures, "composed pictures");
}

}  // namespace vbase
