#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace vbase {
class SQLiteConnection;
}

namespace app {

// The background clean-up of what the legacy pictures leave behind: database rows older than a
// day and cached files older than two days (forecast pictures at any age); and of what
// interrupted writes leave in the application's folders.
class StoreMaintenance {
public:
    static constexpr double kPictureRowLifetime = 86400;
    static constexpr double kFileLifetime = 172800;
    // Forecast picture paths carry this; they are always deleted.
    static constexpr const char* kForecastMarker = "prog";
    static constexpr const char* kDeleteOldPictures = "delete from t_data_pics where DTG < ? ";

    StoreMaintenance() = delete;

    // Picture rows whose time (seconds since 1970) lies more than a day before `now`.
    static void deleteOldPictureRows(vbase::SQLiteConnection* db, pf::Date now);
    // documents/player, caches/player and documents/URLCache.
    static std::vector<std::filesystem::path> pictureFolders();
    // The sandbox's folders that the application alone writes in, swept whole for the temporary
    // files of unfinished writes: Documents, Library and Media. Neither the app-group containers,
    // which the extensions share, nor tmp, where the URL session keeps its downloads by another
    // name.
    static std::vector<std::filesystem::path> applicationFolders();
    // Every file below `folder`, at any depth, relative to it; links are listed, never followed.
    static std::vector<std::string> filesBelow(const std::filesystem::path& folder);
    // Deletes the item when it is a file (or link) due for deletion; true when it was deleted.
    // Items that cannot be read or deleted are skipped, and so are the temporary files of atomic
    // writes, which the file manager's sweep of stale ones removes.
    static bool checkAndDeletePathItem(const std::string& relativePath, const std::filesystem::path& basePath,
                                       pf::Date now);
};

}  // namespace app
