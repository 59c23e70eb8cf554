/*
 * Does the file work on POSIX calls and std::filesystem, turning failures into Error values that
 * carry errno and the path. Creation dates are kept in an extended attribute as decimal text,
 * since Linux offers no call to set a birth time; attributesOfItem reads that attribute first.
 * Writes go to a hidden temporary file beside the target, which is renamed over it when complete.
 * A process stopped halfway can leave such a file behind, and removeStaleTemporaryFiles finds it
 * by its name and age, so the name built by writeAtomically and the checks of isTemporaryFileName
 * must change together.
 */
#include "platform/foundation/FileManager.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "platform/foundation/Environment.h"
#include "platform/foundation/Log.h"

namespace pf {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreationDateAttribute = "user.veltrano.creationDate";

// Owns one descriptor and closes it on the way out; writeAtomically closes early instead, to see
// the result.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Answers errno of a failed close, 0 otherwise.
    int close() {
        if (fd_ < 0) return 0;
        int result = ::close(fd_);
        // Cleared whatever the result, so the destructor does not close a number that may already
        // belong to another open file.
        fd_ = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// The temporary file of an atomic write, removed unless it was renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile() {
        if (!committed_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }
    void commit() { committed_ = true; }

private:
    std::string path_;
    bool committed_ = false;
};

// The code is an errno value, kept as the error's code and also spelled out in the text after the
// operation and path.
Error posixError(int code, const std::string& operation, const fs::path& path) {
    std::string text = operation + " " + path.string() + ": " + std::generic_category().message(code);
    return Error(FileManager::kErrorDomain, code,
                 Dictionary{{Error::kLocalizedDescriptionKey, Value(text)}, {FileManager::kPathKey, Value(path.string())}});
}

Error posixError(const std::error_code& ec, const std::string& operation, const fs::path& path) {
    // A code of 0 would read as success, so EIO takes its place.
    return posixError(ec.value() ? ec.value() : EIO, operation, path);
}

timespec toTimespec(Date date) {
    double seconds = date.timeIntervalSince1970();
    // Rounding down keeps the nanoseconds from going negative for dates before 1970: -1.25 gives
    // -2 seconds and 750000000 nanoseconds, where cutting off the fraction would give a negative
    // part that the kernel rejects.
    double whole = std::floor(seconds);
    return timespec{static_cast<time_t>(whole), static_cast<long>((seconds - whole) * 1e9)};
}

Date toDate(const statx_timestamp& t) { return Date(static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9); }

std::string dateText(Date date) {
    char buffer[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // so a date survives the trip through the attribute unchanged.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, date.timeIntervalSince1970());
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::optional<Date> recordedCreationDate(const fs::path& path) {
    char buffer[64];
    ssize_t length = ::getxattr(path.c_str(), kCreationDateAttribute, buffer, sizeof buffer);
    // Negative when the attribute is missing, unsupported or longer than the buffer; the caller
    // then turns to the file system's own times.
    if (length <= 0) return std::nullopt;
    double seconds = 0;
    auto [end, ec] = std::from_chars(buffer, buffer + length, seconds);
    // The whole value must be a number: "12.5x" is refused rather than read as 12.5.
    if (ec != std::errc() || end != buffer + length) return std::nullopt;
    return Date(seconds);
}

// File systems without user attributes fall back to the birth time; that is good enough.
void recordCreationDate(const fs::path& path, Date date) {
    std::string text = dateText(date);
    ::setxattr(path.c_str(), kCreationDateAttribute, text.data(), text.size(), 0);
}

// Looks at the item itself and does not follow a link, so a link whose target is gone still exists
// here, while fileExists answers false for it. Copy and move therefore refuse to write over such a
// link, and removeItem can delete it.
bool itemExists(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Answers 0 or the errno of the failure. One write may take only part of the data, so the loop
// goes on from what was written, and a call interrupted by a signal is repeated.
int writeAll(int fd, const Data& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

// So the rename itself survives a crash.
void syncDirectory(const fs::path& directory) {
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Failure is not reported: by now the new file is already in place under its name.
    if (fd) ::fsync(fd.get());
}

// Turns "a/b/" into "a/b", so that walking up the parents in createDirectory meets this folder
// once, not twice.
fs::path withoutTrailingSeparator(fs::path path) {
    if (!path.has_filename() && path.has_parent_path()) return path.parent_path();
    return path;
}

}  // namespace

FileManager& FileManager::defaultManager() {
    static FileManager instance;
    return instance;
}

FileManager::Path FileManager::documentsDirectory() const {
    // Looked up and created on each call, because the sandbox root can be changed while the
    // process runs.
    Path path = Environment::current().sandboxRoot() / "Documents";
    createDirectory(path);
    return path;
}

FileManager::Path FileManager::cachesDirectory() const {
    Path path = Environment::current().sandboxRoot() / "Library" / "Caches";
    createDirectory(path);
    return path;
}

FileManager::Path FileManager::containerForApplicationGroup(const std::string& groupIdentifier) const {
    Path path = Environment::current().sandboxRoot() / "AppGroup" / groupIdentifier;
    createDirectory(path);
    return path;
}

bool FileManager::fileExists(const Path& path) const {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool FileManager::isDirectory(const Path& path) const {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileManager::isWritableFile(const Path& path) const { return ::access(path.c_str(), W_OK) == 0; }

Error FileManager::createDirectory(const Path& requested, bool withIntermediates) const {
    Path path = withoutTrailingSeparator(requested);
    Date now = Date::now();
    // Here a folder that already exists is an error (EEXIST), and so is a missing parent; with
    // intermediates an existing folder counts as success.
    if (!withIntermediates) {
        if (::mkdir(path.c_str(), 0755) != 0) return posixError(errno, "create directory", path);
        recordCreationDate(path, now);
        return {};
    }
    if (isDirectory(path)) return {};
    std::vector<Path> missing;
    // Collects missing levels from the innermost outwards: for "a/b/c" with only "a" present the
    // list is "a/b/c", "a/b", and the loop below makes them in reverse. A relative path ends at
    // the empty path, an absolute one at the root, which is its own parent.
    for (Path p = path; !p.empty() && !itemExists(p); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0755) == 0) {
            recordCreationDate(*it, now);
            continue;
        }
        // Another thread or process may have made it meanwhile.
        if (errno == EEXIST && isDirectory(*it)) continue;
        return posixError(errno, "create directory", *it);
    }
    // Catches a path taken by something other than a folder: nothing was missing then, so the loop
    // had nothing to make.
    return isDirectory(path) ? Error() : posixError(ENOTDIR, "create directory", path);
}

Error FileManager::copyItem(const Path& from, const Path& to) const {
    if (!itemExists(from)) return posixError(ENOENT, "copy", from);
    // Checked first because fs::copy would put the contents into a folder that already exists.
    if (itemExists(to)) return posixError(EEXIST, "copy to", to);
    std::error_code ec;
    // Links are recreated as links, not replaced by what they point to.
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) return posixError(ec, "copy to", to);
    // A copy is a new item but keeps the original's modification date.
    recordCreationDate(to, Date::now());
    if (auto original = attributesOfItem(from)) setModificationDate(to, original->modificationDate);
    return {};
}

Error FileManager::moveItem(const Path& from, const Path& to) const {
    if (!itemExists(from)) return posixError(ENOENT, "move", from);
    // rename would silently replace an existing file.
    if (itemExists(to)) return posixError(EEXIST, "move to", to);
    if (::rename(from.c_str(), to.c_str()) == 0) return {};
    // EXDEV means the two paths lie on different file systems, which rename cannot bridge. The
    // item is then copied, and the original is removed only after the copy has succeeded.
    if (errno != EXDEV) return posixError(errno, "move to", to);
    if (Error error = copyItem(from, to)) return error;
    return removeItem(from);
}

Error FileManager::removeItem(const Path& path) const {
    // remove_all treats a missing path as success, so its absence has to be reported here.
    if (!itemExists(path)) return posixError(ENOENT, "remove", path);
    std::error_code ec;
    fs::remove_all(path, ec);
    return ec ? posixError(ec, "remove", path) : Error();
}

std::optional<std::vector<std::string>> FileManager::contentsOfDirectory(const Path& path, Error* error) const {
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // An error partway discards the names gathered so far; a partial list is not returned.
    if (ec) {
        if (error) *error = posixError(ec, "list", path);
        return std::nullopt;
    }
    // Directory order is unspecified. The sort compares bytes, so "B" comes before "a".
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// mkostemp's six characters, the last of the temporary file's name.
constexpr std::size_t kTemporarySuffixLength = 6;
constexpr std::string_view kTemporarySuffixCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

}  // namespace

bool FileManager::isTemporaryFileName(std::string_view name) {
    // "." + at least one character of the file's own name + "." + the six characters.
    if (name.size() < kTemporarySuffixLength + 3 || name.front() != '.') return false;
    const std::size_t suffix = name.size() - kTemporarySuffixLength;
    if (name[suffix - 1] != '.') return false;
    return name.substr(suffix).find_first_not_of(kTemporarySuffixCharacters) == std::string_view::npos;
}

namespace {

// The temporary's name is "." + the name of the file it was to become + "." + six characters.
bool isTemporaryOfOneOf(std::string_view name, std::span<const std::string_view> extensions) {
    // No extensions given means no restriction.
    if (extensions.empty()) return true;
    // Relies on isTemporaryFileName having accepted the name, or the length would wrap around.
    // ".data.json.Ab12Cd" has 17 characters, so 9 are taken from index 1: "data.json", whose
    // extension is ".json". The extensions passed in must include the dot.
    const fs::path target(name.substr(1, name.size() - kTemporarySuffixLength - 2));
    const std::string extension = target.extension().string();
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

}  // namespace

bool FileManager::removeStaleTemporaryFiles(const Path& folder, bool subfolders, const std::function<bool()>& outOfTime,
                                            std::span<const std::string_view> ofExtensions) const {
    // Age is the only sign a temporary file gives of its write: the writer holds no lock on it.
    // Should a process stopped for longer still come back to one, its rename fails and says so,
    // and the file it meant to replace is untouched.
    const Date oldest = Date::now().dateByAddingTimeInterval(-kStaleTemporaryFileAge);
    std::size_t removed = 0;
    bool finished = true;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        // Has to be repeated for each entry, since advancing the iterator switches descending on
        // again.
        if (!subfolders) it.disable_recursion_pending();
        // Asked before each entry is examined; stopping early answers false, and what was removed
        // until then stays removed.
        if (outOfTime && outOfTime()) {
            finished = false;
            break;
        }
        const std::string name = it->path().filename().string();
        if (!isTemporaryFileName(name) || !isTemporaryOfOneOf(name, ofExtensions)) continue;
        std::error_code kind;
        // The type is read without following links, so a link with a matching name is left alone.
        if (it->symlink_status(kind).type() != fs::file_type::regular) continue;
        const auto attributes = attributesOfItem(it->path());
        // A file whose date cannot be read, or which is exactly at the age limit, is kept.
        if (!attributes || !(attributes->modificationDate < oldest)) continue;
        if (const Error error = removeItem(it->path())) {
            Log::write("temporary file of an unfinished write not removed: " + error.description());
            continue;
        }
        ++removed;
    }
    if (removed > 0)
        Log::write("removed " + std::to_string(removed) + " temporary files of unfinished writes in " +
                   folder.string());
    return finished;
}

Error FileManager::writeAtomically(const Path& path, const Data& data, fs::perms permissions) const {
    Path directory = path.has_parent_path() ? path.parent_path() : Path(".");
    // The temporary lies in the target's own folder because rename replaces a file in one step
    // only within a file system.
    std::string pattern = (directory / ("." + path.filename().string() + ".XXXXXX")).string();
    FileDescriptor fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd) return posixError(errno, "write", path);
    // mkostemp has written the real name over the X's in pattern, so the guard must be created
    // after it, and only when it succeeded.
    TemporaryFile temporary(pattern);

    if (int code = writeAll(fd.get(), data)) return posixError(code, "write", path);
    ::fchmod(fd.get(), static_cast<mode_t>(permissions & fs::perms::mask));
    // One instant serves as access, modification and creation date. These are set on the
    // descriptor before fsync, so readers never see the file under its final name without them; a
    // replaced file's creation date starts anew.
    Date now = Date::now();
    const timespec times[2] = {toTimespec(now), toTimespec(now)};
    ::futimens(fd.get(), times);
    std::string created = dateText(now);
    ::fsetxattr(fd.get(), kCreationDateAttribute, created.data(), created.size(), 0);
    // The contents must be on disk before the rename, or a crash could leave the new name pointing
    // at an incomplete file.
    if (::fsync(fd.get()) != 0) return posixError(errno, "write", path);
    // A close can still report a failed write; at this point the old file is untouched.
    if (int code = fd.close()) return posixError(code, "write", path);
    if (::rename(temporary.path().c_str(), path.c_str()) != 0) return posixError(errno, "write", path);
    // From here the temporary name no longer belongs to this write, so the guard must not unlink
    // it.
    temporary.commit();
    syncDirectory(directory);
    return {};
}

std::optional<Data> FileManager::readFile(const Path& path, Error* error) const {
    auto fail = [&](int code) -> std::optional<Data> {
        if (error) *error = posixError(code, "read", path);
        return std::nullopt;
    };
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return fail(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return fail(errno);
    // Opening a folder for reading succeeds on Linux, so it is turned away here.
    if (S_ISDIR(info.st_mode)) return fail(EISDIR);

    Data data;
    // The size is only a hint to save reallocations. The loop reads until the end, so a file that
    // grows meanwhile, or reports size 0 as those in /proc do, is still read in full.
    data.reserve(static_cast<std::size_t>(std::max<off_t>(info.st_size, 0)));
    std::uint8_t buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        if (n == 0) return data;
        data.insert(data.end(), buffer, buffer + n);
    }
}

std::optional<FileManager::Attributes> FileManager::attributesOfItem(const Path& path, Error* error) const {
    struct statx info {};
    if (::statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
        if (error) *error = posixError(errno, "attributes of", path);
        return std::nullopt;
    }
    Attributes attributes;
    attributes.size = info.stx_size;
    attributes.isDirectory = S_ISDIR(info.stx_mode);
    attributes.modificationDate = toDate(info.stx_mtime);
    // The recorded date wins over the birth time, which the file system sets itself and which is
    // new after an atomic rewrite or a copy.
    if (auto recorded = recordedCreationDate(path)) {
        attributes.creationDate = *recorded;
    } else if (info.stx_mask & STATX_BTIME) {
        // The mask tells whether the file system supplied a birth time at all.
        attributes.creationDate = toDate(info.stx_btime);
    } else {
        // With neither, the earlier of modification and status change is the nearest date
        // available.
        attributes.creationDate = std::min(toDate(info.stx_mtime), toDate(info.stx_ctime));
    }
    return attributes;
}

Error FileManager::setModificationDate(const Path& path, Date date) const {
    // UTIME_OMIT leaves the access time as it is.
    const timespec times[2] = {timespec{0, UTIME_OMIT}, toTimespec(date)};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) return posixError(errno, "set modification date of", path);
    return {};
}

Error FileManager::setCreationDate(const Path& path, Date date) const {
    std::string text = dateText(date);
    // Unlike recordCreationDate, this reports a failure, for instance on a file system without
    // user attributes, because the caller asked for this very date.
    if (::setxattr(path.c_str(), kCreationDateAttribute, text.data(), text.size(), 0) != 0)
        return posixError(errno, "set creation date of", path);
    return {};
}

}  // namespace pf
