/*
 * Keeps an editable copy of a bundled SQLite database in the caches folder and holds one
 * connection to it. The constructor works in a fixed order: copy afresh if a user default asks for
 * it, copy if no file is there, open, then compare the version and on a mismatch replace the file
 * once and reopen it. mutex_ guards connection_, while copying and opening run outside that lock.
 * Failures to copy or open are logged rather than raised, so the object can exist without a
 * connection and dbConnection then gives null.
 */
#include "VeltranoBaseFramework/data/meteodb/MeteoDB.h"

#include <sqlite3.h>

#include <map>
#include <optional>
#include <utility>

#include "VeltranoBaseFramework/data/meteodb/SQLiteStatement.h"
#include "VeltranoBaseFramework/data/extensions/VeltranoBase.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"

namespace vbase {

namespace {

namespace fs = std::filesystem;

// Only these two codes speak of the file's contents. Others, such as SQLITE_CANTOPEN, do not show
// that the file is damaged and so must not cost it.
bool reportsCorruption(int resultCode) { return resultCode == SQLITE_CORRUPT || resultCode == SQLITE_NOTADB; }

void logFailure(const std::string& what, const pf::Error& error) {
    pf::Log::write(what + ": " + error.localizedDescription());
}

// "meteoDB.sqlite" → {"meteoDB", "sqlite"}; a name without "." has no extension.
std::pair<std::string, std::string> splitAtFullStop(const std::string& fileName) {
    // The cut is at the first full stop and only the piece up to the next one is kept, so "a.b.c"
    // gives {"a", "b"}. Without a second full stop the count is npos, which makes substr take the
    // rest.
    const std::size_t dot = fileName.find('.');
    if (dot == std::string::npos) return {fileName, ""};
    const std::size_t next = fileName.find('.', dot + 1);
    return {fileName.substr(0, dot), fileName.substr(dot + 1, next == std::string::npos ? next : next - dot - 1)};
}

}  // namespace

MeteoDB& MeteoDB::sharedManager() {
    static std::mutex mutex;
    // One instance for each caches folder. Entries are never erased and each object sits behind
    // its own pointer, so references handed out earlier stay valid when another folder is added.
    static std::map<fs::path, std::unique_ptr<MeteoDB>> instances;
    const fs::path caches = pf::FileManager::defaultManager().cachesDirectory();
    std::lock_guard lock(mutex);
    std::unique_ptr<MeteoDB>& instance = instances[caches];
    // Built while the lock is held, so a second caller waits instead of copying onto the same file
    // at the same time. If construction throws, the slot stays null and the next call tries again.
    if (!instance) instance = std::make_unique<MeteoDB>(Key{}, caches);
    return *instance;
}

// The path is built from the member, because the parameter has been moved from by then;
// cachesDirectory_ must therefore stay declared before databasePath_.
MeteoDB::MeteoDB(Key, fs::path cachesDirectory)
    : cachesDirectory_(std::move(cachesDirectory)), databasePath_(cachesDirectory_ / kDatabaseFileName) {
    // The forced copy does not create the caches folder. Should it leave no file behind, the call
    // after it makes the folder and tries the copy again.
    if (pf::UserDefaults::standardUserDefaults().boolForKey(kDeleteDBKey))
        createEditableCopyOfDatabase(kDatabaseFileName);
    createEditableCopyOfDatabaseIfNeeded(kDatabaseFileName);
    openDatabase();
    // No connection counts as a mismatch too, so a failed open also ends in a fresh copy.
    if (checkDatabaseVersion()) return;
    pf::Log::write("mapping database " + databasePath_.string() + " is not of version " + kDatabaseVersion +
                   ", copying it afresh");
    reopenWithoutVersionTest();
}

MeteoDB::~MeteoDB() = default;

// The lock covers reading the pointer, not using it. The object keeps ownership, and the pointer
// is valid only until the connection is closed or replaced.
SQLiteConnection* MeteoDB::dbConnection() const {
    std::lock_guard lock(mutex_);
    return connection_.get();
}

bool MeteoDB::checkDatabaseVersion() const {
    std::lock_guard lock(mutex_);
    return connection_ && versionMatches(*connection_);
}

bool MeteoDB::versionMatches(const SQLiteConnection& connection) const {
    // The first column of the first row decides. A statement that cannot be prepared, as with a
    // file lacking the table, or a table without rows counts as no match.
    std::optional<SQLiteStatement> statement = SQLiteStatement::prepare(connection, "select * from t_version");
    if (!statement || statement->step() != SQLITE_ROW) return false;
    return statement->columnText(0).value_or("") == kDatabaseVersion;
}

void MeteoDB::openDatabase() {
    SQLiteConnection::Opened opened = SQLiteConnection::open(databasePath_);
    // A plain retry comes first, so that a passing failure does not cost the file. The second
    // attempt's code then decides whether the file is replaced.
    if (!opened.connection) opened = SQLiteConnection::open(databasePath_);
    if (!opened.connection && reportsCorruption(opened.resultCode)) {
        pf::Log::write("mapping database " + databasePath_.string() + " is damaged (" +
                       sqlite3_errstr(opened.resultCode) + "), copying it afresh");
        createEditableCopyOfDatabase(kDatabaseFileName);
        opened = SQLiteConnection::open(databasePath_);
    }
    if (!opened.connection)
        pf::Log::write("cannot open mapping database " + databasePath_.string() + ": " +
                       sqlite3_errstr(opened.resultCode));
    std::lock_guard lock(mutex_);
    connection_ = std::move(opened.connection);
}

// The resource is what it is: a fresh copy is used even when it too fails the version test.
void MeteoDB::reopenWithoutVersionTest() {
    // createEditableCopyOfDatabase closes the connection only when it finds a file to remove;
    // closing here covers the other case. With no version test afterwards, a resource of another
    // version cannot cause one copy after another.
    closeConnection();
    createEditableCopyOfDatabase(kDatabaseFileName);
    SQLiteConnection::Opened opened = SQLiteConnection::open(databasePath_);
    if (!opened.connection)
        pf::Log::write("cannot open mapping database " + databasePath_.string() + ": " +
                       sqlite3_errstr(opened.resultCode));
    std::lock_guard lock(mutex_);
    connection_ = std::move(opened.connection);
}

void MeteoDB::closeConnection() {
    std::lock_guard lock(mutex_);
    // Resetting an empty pointer does nothing, so callers need not check for a connection first.
    connection_.reset();
}

void MeteoDB::createEditableCopyOfDatabase(const std::string& fileName) {
    pf::UserDefaults& defaults = pf::UserDefaults::standardUserDefaults();
    // Cleared and written out before the file is touched, so one request leads to one forced copy
    // even if the copying fails or the program ends midway.
    defaults.setBool(false, kDeleteDBKey);
    defaults.synchronize();

    const pf::FileManager& files = pf::FileManager::defaultManager();
    const fs::path target = cachesDirectory_ / fileName;
    if (files.fileExists(target)) {
        // The connection has to go before its file does; otherwise it would stay open on a
        // database that is no longer at this path.
        closeConnection();
        if (pf::Error error = files.removeItem(target)) logFailure("cannot remove " + target.string(), error);
    }
    // A journal left by an interrupted write belongs to the old file; SQLite would play it
    // back into the fresh copy.
    const fs::path journal = target.string() + "-journal";
    if (files.fileExists(journal)) files.removeItem(journal);

    std::optional<fs::path> resource = VeltranoBase::getMyBundlePathFor(fileName);
    if (!resource) {
        pf::Log::write("no resource folder for " + fileName);
        return;
    }
    if (pf::Error error = files.copyItem(*resource, target))
        logFailure("cannot copy " + resource->string() + " to the caches folder", error);
}

void MeteoDB::createEditableCopyOfDatabaseIfNeeded(const std::string& fileName) {
    const pf::FileManager& files = pf::FileManager::defaultManager();
    // A copy into a missing folder could not succeed. A failure here is only logged, and the work
    // goes on.
    if (!files.isDirectory(cachesDirectory_)) {
        if (pf::Error error = files.createDirectory(cachesDirectory_, true))
            logFailure("cannot create " + cachesDirectory_.string(), error);
    }
    const fs::path target = cachesDirectory_ / fileName;
    // An existing file is kept whatever its version, which the constructor tests after opening it.
    if (files.fileExists(target)) return;
    const auto [name, extension] = splitAtFullStop(fileName);
    std::optional<pf::URL> resource = VeltranoBase::bundleURLFor(name, extension);
    if (!resource) {
        pf::Log::write("no resource " + fileName + " in the base framework");
        return;
    }
    if (pf::Error error = files.copyItem(resource->filePath(), target))
        logFailure("cannot copy " + resource->filePath().string() + " to the caches folder", error);
}

}  // namespace vbase
