#pragma once

#include <filesystem>
#include <mutex>
#include <optional>

namespace vbase {

// Where a map service keeps its tiles on disk: below the caches folder, in a folder named after
// the main bundle identifier. The background map and its configuration lie in its folder "map".
class MapTileCache {
public:
    static constexpr const char* kBackgroundFolder = "map";
    static constexpr const char* kConfigFileName = "config.plist";

    // The caches folder followed by the main bundle identifier; none without a caches folder.
    static std::optional<std::filesystem::path> getRootDirectory();

    // The root this cache works in: set, or worked out on first use and kept; empty when there is none.
    std::filesystem::path rootDir();
    void setRootDir(std::filesystem::path root);

    // root/map, and the background configuration in it; empty without a root.
    std::filesystem::path backgroundDirectory();
    std::filesystem::path backgroundConfigFile();

    // Deletes the background tiles and the stored configuration; true when that succeeded.
    bool clearBackground();

private:
    std::mutex mutex_;
    std::filesystem::path rootDir_;
};

}  // namespace vbase
