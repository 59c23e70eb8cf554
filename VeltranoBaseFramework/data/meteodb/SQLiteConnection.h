#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;

namespace vbase {

// One open SQLite database. The handle is closed with the object; statements still prepared
// on it keep it alive until they are finalised, so their order of destruction does not matter.
// Opened in SQLite's serialised mode: several threads may use one connection, while each
// statement is used by one thread at a time (its owner serialises that).
class SQLiteConnection {
public:
    struct Opened {
        std::unique_ptr<SQLiteConnection> connection;  // none unless SQLite could open the file
        int resultCode = 0;                            // SQLITE_OK, or why the open failed
    };

    // Opens read-write, creating an empty database when the file is missing. SQLite reads a
    // file only on first use, so the schema is read at once: a damaged file or one that is not
    // a database fails here (SQLITE_CORRUPT or SQLITE_NOTADB) rather than at the first query.
    static Opened open(const std::filesystem::path& path);

    // Takes over an open handle, which it closes.
    explicit SQLiteConnection(sqlite3* db) : db_(db) {}
    ~SQLiteConnection();
    SQLiteConnection(const SQLiteConnection&) = delete;
    SQLiteConnection& operator=(const SQLiteConnection&) = delete;

    sqlite3* handle() const { return db_; }

    // Runs one statement that takes no parameters ("BEGIN", "COMMIT", "ROLLBACK") to its end;
    // the SQLite result code (SQLITE_OK when it finished).
    int execute(std::string_view sql) const;

    // SQLite's message for the most recent failure on this connection.
    std::string errorMessage() const;

private:
    sqlite3* db_;
};

}  // namespace vbase
