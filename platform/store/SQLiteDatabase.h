#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace pf {

// One open SQLite connection of the store, closed with the object. The coordinator serialises
// its use, so the connection is opened without SQLite's own mutex.
class SQLiteDatabase {
public:
    // Opens read-write, creating the file when missing; none with SQLite's code in `resultCode`.
    static std::unique_ptr<SQLiteDatabase> open(const std::filesystem::path& path, int& resultCode);

    // Takes over an open handle, which it closes.
    explicit SQLiteDatabase(sqlite3* db) : db_(db) {}
    ~SQLiteDatabase();
    SQLiteDatabase(const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator=(const SQLiteDatabase&) = delete;

    sqlite3* handle() const { return db_; }

    // Runs a statement without parameters to its end; SQLite's result code (SQLITE_OK).
    int execute(std::string_view sql);
    std::string errorMessage() const;
    // Rows changed by the last insert, update or delete.
    int changes() const;

private:
    sqlite3* db_;
};

}  // namespace pf
