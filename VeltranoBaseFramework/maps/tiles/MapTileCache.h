#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/foundation/Value.h"

namespace pf {
class Image;
}

namespace vbase {

class KEImageDescriptor;
class MapTileState;

// Where a map service keeps its tiles on disk: below the caches folder, in a folder named after
// the main bundle identifier. The background map and its configuration lie in its folder "map";
// a layer's tiles in <layer id>/<frame time>/level<z>/<column>/, a pressure-level frame's in
// <layer id>/<frame time>/<level>/, each under the request's `name`. Composed pictures lie
// apart, in the caches folder's "img".
//
// Files are written atomically, so a reader never meets half a tile. A layer id or name that is
// empty, "." or "..", or holds a "/" never becomes part of a path: such tiles skip the disk.
class MapTileCache {
public:
    static constexpr const char* kBackgroundFolder = "map";
    static constexpr const char* kConfigFileName = "config.plist";
    static constexpr const char* kPictureFolder = "img";
    // A tile of a layer whose id ends so is a forecast that changes without a new frame time.
    static constexpr const char* kForecastSuffix = "prog";
    static constexpr double kForecastTileLifetime = 600;
    static constexpr double kFrameFolderLifetime = 172800;
    // Clean-up stops a layer folder when less background time than this is left.
    static constexpr double kMinimumBackgroundTime = 30;

    MapTileCache();
    ~MapTileCache();

    // The caches folder followed by the main bundle identifier; none without a caches folder.
    static std::optional<std::filesystem::path> getRootDirectory();
    // The caches folder's "img"; empty without a caches folder.
    static std::filesystem::path getCacheDirectory();

    // The root this cache works in: set, or worked out on first use and kept; empty when there is none.
    std::filesystem::path rootDir();
    void setRootDir(std::filesystem::path root);

    // root/map, and the background configuration in it; empty without a root.
    std::filesystem::path backgroundDirectory();
    std::filesystem::path backgroundConfigFile();

    // Deletes the background tiles and the stored configuration; true when that succeeded.
    bool clearBackground();

    // The folder and the file of a request; none when it has no place on disk.
    std::optional<std::filesystem::path> tileFolder(const KEImageDescriptor& request);
    std::optional<std::filesystem::path> tileFile(const KEImageDescriptor& request);

    // Fills the request's picture (and body, where it keeps one) from its file; drops a stale
    // frame folder, an aged forecast tile or a damaged file and leaves the request empty.
    void loadImageFromDisk(KEImageDescriptor& request, bool decompress);
    // Writes `data` as the request's file; false when it has no place or the write failed.
    bool saveImageToDisk(const pf::Data& data, const KEImageDescriptor& request);
    // Makes `folder` with its parents and writes folder/name atomically; false on failure.
    static bool writeData(const pf::Data& data, const std::filesystem::path& folder, const std::string& name);

    // The decoding steps of the loads; `decompress` only names where a picture would be
    // prepared for drawing, which our pictures need not be.
    static std::shared_ptr<pf::Image> imageImmediateLoadWithContentsOfFile(const std::filesystem::path& path,
                                                                          bool decompress);
    static std::shared_ptr<pf::Image> imageImmediateLoadWithData(const pf::Data& data, bool decompress);
    // Where a decoded picture would be prepared for drawing: ours are drawn as they are.
    static std::shared_ptr<pf::Image> imagePreLoad(std::shared_ptr<pf::Image> picture) { return picture; }
    // The whole file; none when it cannot be read.
    static std::optional<pf::Data> dataImmediateLoadWithContentsOfFile(const std::filesystem::path& path);

    struct Cleanup {
        // True when the background task should stop working through a layer folder.
        std::function<bool()> outOfTime;
        // The ids of the forecast layers of a fresh map menu.
        std::function<std::set<std::string>()> forecastLayerIDs;
    };
    // Deletes frame folders older than two days (the background map stays), every composed
    // picture, and the temporary files of tile writes that never finished.
    void clearCache(const Cleanup& cleanup);

    // A name or layer id usable as one path component.
    static bool isSafeComponent(const std::string& text);

private:
    // The folder of one frame of one layer; none for the background map.
    std::optional<std::filesystem::path> frameFolder(const KEImageDescriptor& request);
    // True when the request's cached file is out of date and has been dropped.
    bool dropStaleEntry(const KEImageDescriptor& request, const std::filesystem::path& file);
    // Deletes the frame folders of `layerFolder` older than two days; false when time ran out.
    bool removeOldFrameFolders(const std::filesystem::path& layerFolder, const std::function<bool()>& outOfTime);

    std::mutex mutex_;
    std::filesystem::path rootDir_;
    std::shared_ptr<MapTileState> state_;
};

}  // namespace vbase
