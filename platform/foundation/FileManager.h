#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace pf {

// Files and folders of the sandbox. Failures come back as pf::Error values (domain
// "NSPOSIXErrorDomain", the errno as code, the path under "path"); nothing throws.
//
// Dates follow the environment's clock: files this manager writes, and folders it creates,
// are stamped with "now" as that clock tells it, so ages measured against a virtual clock
// come out right. The creation date is the one recorded in the extended attribute
// "user.veltrano.creationDate" when present (written by this manager, or by
// `setCreationDate`), else the file system's birth time, else the earlier of the
// modification and status-change times.
class FileManager {
public:
    using Path = std::filesystem::path;

    static constexpr const char* kErrorDomain = "NSPOSIXErrorDomain";
    static constexpr const char* kPathKey = "path";

    struct Attributes {
        std::uint64_t size = 0;
        bool isDirectory = false;
        Date modificationDate;
        Date creationDate;
    };

    static FileManager& defaultManager();

    // The sandbox's folders, created when missing.
    Path documentsDirectory() const;   // <sandbox>/Documents
    Path cachesDirectory() const;      // <sandbox>/Library/Caches
    Path containerForApplicationGroup(const std::string& groupIdentifier) const;  // <sandbox>/AppGroup/<id>

    bool fileExists(const Path& path) const;
    bool isDirectory(const Path& path) const;
    bool isWritableFile(const Path& path) const;

    // An existing folder is fine with intermediates and an error without.
    Error createDirectory(const Path& path, bool withIntermediates = true) const;
    // Both refuse an existing destination, as the platform does; folders are copied whole.
    Error copyItem(const Path& from, const Path& to) const;
    Error moveItem(const Path& from, const Path& to) const;
    // Removes a file or a whole folder; a missing item is an error.
    Error removeItem(const Path& path) const;
    // Names of the entries, sorted.
    std::optional<std::vector<std::string>> contentsOfDirectory(const Path& path, Error* error = nullptr) const;

    // Writes a temporary file beside `path`, flushes it to disk and renames it over `path`:
    // readers see the old content or the new, never a part. The folder must exist. The file gets
    // `permissions`; the temporary one is readable by its owner only until then, so a secret
    // written with 0600 is never readable by others on the way.
    Error writeAtomically(const Path& path, const Data& data,
                          std::filesystem::perms permissions = std::filesystem::perms(0644)) const;
    // True for the name of writeAtomically's temporary file (".<name>.XXXXXX"): one a process
    // killed between the write and the rename leaves behind for whoever cleans the folder.
    static bool isTemporaryFileName(std::string_view name);
    // A write holds its temporary file only while it writes and flushes one file, and stamps it
    // with "now" just before the rename: one last modified this long before now belongs to no
    // write under way.
    static constexpr double kStaleTemporaryFileAge = 3600;
    // Removes the temporary files of writeAtomically in `folder` (and in every folder below it
    // with `subfolders`; links are never followed) last modified more than kStaleTemporaryFileAge
    // before now, with a log line for what it removed or could not. `outOfTime`, asked between
    // entries, stops the sweep; false when it did. `ofExtensions` (".png"), when given, leaves
    // every temporary but those of files with one of them: a folder a person chose holds dot-files
    // of their own whose names read as temporaries (".env.sample", ".zshrc.backup").
    bool removeStaleTemporaryFiles(const Path& folder, bool subfolders = false,
                                   const std::function<bool()>& outOfTime = nullptr,
                                   std::span<const std::string_view> ofExtensions = {}) const;
    std::optional<Data> readFile(const Path& path, Error* error = nullptr) const;

    std::optional<Attributes> attributesOfItem(const Path& path, Error* error = nullptr) const;
    Error setModificationDate(const Path& path, Date date) const;
    Error setCreationDate(const Path& path, Date date) const;

private:
    FileManager() = default;
};

}  // namespace pf
