/*
 * Renames an unreadable file to a free name beside it and logs the outcome, which leaves the
 * original path free once the move succeeds.
 */
#include "platform/services/CorruptFile.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace pf {

namespace fs = std::filesystem;

fs::path CorruptFile::moveAside(const fs::path& file, const std::string& what) {
    FileManager& files = FileManager::defaultManager();
    fs::path aside = file;
    aside += ".corrupt";
    // For a.plist this tries a.plist.corrupt, then a.plist.corrupt-1, a.plist.corrupt-2 and so on,
    // so copies kept earlier are not replaced.
    for (int n = 1; files.fileExists(aside); ++n) {
        aside = file;
        aside += ".corrupt-" + std::to_string(n);
    }
    if (const Error moved = files.moveItem(file, aside)) {
        Log::write(what + " " + file.string() + " is unreadable and could not be moved aside: " + moved.localizedDescription());
        return {};
    }
    Log::write(what + " " + file.string() + " is unreadable; moved aside to " + aside.string());
    return aside;
}

}  // namespace pf
