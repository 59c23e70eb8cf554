/*
 * Opens, runs and closes a SQLite database behind an owning object. An open counts as successful
 * only after a probe statement has read the schema, so failures surface as result codes before a
 * caller gets a connection. Both that probe and execute go through SQLiteStatement, which
 * finalises what it prepared on each way out.
 */
#include "VeltranoBaseFramework/data/meteodb/SQLiteConnection.h"

#include <sqlite3.h>

#include "VeltranoBaseFramework/data/meteodb/SQLiteStatement.h"

namespace vbase {

namespace {

// Reading the schema is the cheapest statement that makes SQLite look at the file.
int readSchema(const SQLiteConnection& connection) {
    int code = SQLITE_OK;
    std::optional<SQLiteStatement> probe =
        SQLiteStatement::prepare(connection, "select count(*) from sqlite_master", &code);
    if (!probe) return code;
    code = probe->step();
    // A count yields one row even for an empty schema, so SQLITE_ROW is the success case here.
    return code == SQLITE_ROW ? SQLITE_OK : code;
}

}  // namespace

SQLiteConnection::Opened SQLiteConnection::open(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    const int code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // Even a failed open may hand back a handle, which must be closed.
    auto connection = db ? std::make_unique<SQLiteConnection>(db) : nullptr;
    if (code != SQLITE_OK) return {nullptr, code};
    const int schema = readSchema(*connection);
    if (schema != SQLITE_OK) return {nullptr, schema};
    return {std::move(connection), SQLITE_OK};
}

// Plain sqlite3_close would refuse with SQLITE_BUSY while statements remain and leave the handle
// open.
SQLiteConnection::~SQLiteConnection() { sqlite3_close_v2(db_); }

int SQLiteConnection::execute(std::string_view sql) const {
    int code = SQLITE_OK;
    std::optional<SQLiteStatement> statement = SQLiteStatement::prepare(*this, sql, &code);
    if (!statement) return code;
    // Rows are discarded; stepping on to SQLITE_DONE is what completes the statement.
    while ((code = statement->step()) == SQLITE_ROW) {
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

std::string SQLiteConnection::errorMessage() const { return sqlite3_errmsg(db_); }

}  // namespace vbase
