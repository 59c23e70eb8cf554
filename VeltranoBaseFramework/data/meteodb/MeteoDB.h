#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "VeltranoBaseFramework/data/meteodb/SQLiteConnection.h"

namespace vbase {

// The mapping database: weather texts (t_list_mapping), countries to regions
// (t_list_country_to_region) and the cached legacy picture lists (t_data_pics). The framework
// ships it read-only as the resource "meteoDB.sqlite"; since the picture lists are written,
// everyone works on a copy in the caches folder, made afresh when it is missing, damaged, of
// another version or when the standard user default "deleteDB" asks for it at creation.
//
// One instance per caches folder, so per process in the application, and a test's fresh
// sandbox gets a fresh one. It holds the one connection that every user borrows (and never
// closes); statements a user keeps belong to that user, who finalises them.
class MeteoDB {
public:
    static constexpr const char* kDatabaseFileName = "meteoDB.sqlite";
    static constexpr const char* kDeleteDBKey = "deleteDB";
    static constexpr const char* kDatabaseVersion = "12";

    // Created on the first call, exactly once even when threads race for it; never nothing.
    static MeteoDB& sharedManager();

    // The shared connection; none only when SQLite could not open even an empty database.
    // The connection changes only while the instance is made (and in the copy calls below),
    // before any user holds statements on it.
    SQLiteConnection* dbConnection() const;

    // Yes when the first column of the first row of t_version reads "12".
    bool checkDatabaseVersion() const;

    // Clears "deleteDB" (written to disk at once), closes the connection and deletes the working
    // copy when there is one, then copies the resource of that name into the caches folder.
    // The caller opens the new copy. A failed copy is logged and otherwise ignored.
    void createEditableCopyOfDatabase(const std::string& fileName);
    // Copies the resource of that name when the caches folder holds no file of that name.
    void createEditableCopyOfDatabaseIfNeeded(const std::string& fileName);

    // <caches>/meteoDB.sqlite.
    const std::filesystem::path& databasePath() const { return databasePath_; }

    // Only sharedManager can make the key, so only it makes instances.
    class Key {
        friend class MeteoDB;
        Key() = default;
    };
    MeteoDB(Key, std::filesystem::path cachesDirectory);
    MeteoDB(const MeteoDB&) = delete;
    MeteoDB& operator=(const MeteoDB&) = delete;
    ~MeteoDB();

private:

    void openDatabase();
    void reopenWithoutVersionTest();
    void closeConnection();
    bool versionMatches(const SQLiteConnection& connection) const;

    const std::filesystem::path cachesDirectory_;
    const std::filesystem::path databasePath_;
    mutable std::mutex mutex_;
    std::unique_ptr<SQLiteConnection> connection_;
};

}  // namespace vbase
