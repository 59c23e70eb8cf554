/*
 * Finds and deletes outdated picture data, both database rows and files on disk. The folder lists
 * supply starting points, the walk turns a folder into relative paths, and the deletion check
 * judges one such path against its base folder. The caller passes the current time in, so one
 * sweep can use a single moment throughout. Failures end quietly or in the log rather than as
 * exceptions from the file calls.
 */
#include "Veltrano/shell/maintenance/StoreMaintenance.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <system_error>

#include "VeltranoBaseFramework/data/meteodb/SQLiteConnection.h"
#include "VeltranoBaseFramework/data/meteodb/SQLiteStatement.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"

namespace app {

void StoreMaintenance::deleteOldPictureRows(vbase::SQLiteConnection* db, pf::Date now) {
    if (!db) return;
    auto statement = vbase::SQLiteStatement::prepare(*db, kDeleteOldPictures);
    if (!statement) return;
    // With now at 1000000 the bound is 913600; a row at exactly that time stays, since the
    // statement asks for less.
    statement->bindDouble(1, now.timeIntervalSince1970() - kPictureRowLifetime);
    // A single step completes the delete, as it yields no rows.
    statement->step();
}

std::vector<std::filesystem::path> StoreMaintenance::pictureFolders() {
    const auto& files = pf::FileManager::defaultManager();
    return {files.documentsDirectory() / "player", files.cachesDirectory() / "player",
            files.documentsDirectory() / "URLCache"};
}

std::vector<std::filesystem::path> StoreMaintenance::applicationFolders() {
    const std::filesystem::path sandbox = pf::Environment::current().sandboxRoot();
    return {sandbox / "Documents", sandbox / "Library", sandbox / "Media"};
}

std::vector<std::string> StoreMaintenance::filesBelow(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(folder, std::filesystem::directory_options::skip_permission_denied,
                                                       error);
    // An error while opening or advancing ends the walk and keeps what was found so far; a folder
    // that does not exist therefore gives an empty list.
    for (const std::filesystem::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
        // is_directory follows links, so the second test is what keeps a link to a folder in the
        // list.
        if (walk->is_directory(error) && !walk->is_symlink(error)) continue;
        // For the folder "/a/player", the file "/a/player/x/y.png" is listed as "x/y.png", the
        // form checkAndDeletePathItem joins to its base again.
        found.push_back(walk->path().lexically_relative(folder).string());
    }
    return found;
}

bool StoreMaintenance::checkAndDeletePathItem(const std::string& relativePath, const std::filesystem::path& basePath,
                                              pf::Date now) {
    // A write's temporary file goes by its own age only: a forecast picture's, under way on a
    // download's queue, would otherwise be taken from under its rename.
    if (pf::FileManager::isTemporaryFileName(std::filesystem::path(relativePath).filename().string())) return false;
    const std::string full = pf::format("%@/%@", basePath.string(), relativePath);
    // The item's own attributes: a link is judged, and removed, as a link.
    struct stat attributes {};
    if (::lstat(full.c_str(), &attributes) != 0 || S_ISDIR(attributes.st_mode)) return false;
    // Nanoseconds become a fraction: 10 s and 500000000 ns give 10.5.
    const double modified = static_cast<double>(attributes.st_mtim.tv_sec) + attributes.st_mtim.tv_nsec / 1e9;
    const bool old = now.timeIntervalSince1970() - modified > kFileLifetime;
    // The marker counts anywhere in the relative path, folder names included, but not in the base
    // path.
    const bool forecast = relativePath.find(kForecastMarker) != std::string::npos;
    if (!old && !forecast) return false;
    std::error_code error;
    // remove also answers false, without an error, when the item has vanished since lstat; the log
    // line then carries no reason.
    if (!std::filesystem::remove(full, error)) {
        pf::Log::write("Could not delete " + full + (error ? ": " + error.message() : std::string()));
        return false;
    }
    return true;
}

}  // namespace app
