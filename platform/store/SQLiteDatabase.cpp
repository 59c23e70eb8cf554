#include "platform/store/SQLiteDatabase.h"

#include <sqlite3.h>

#include "platform/store/SQLiteStatement.h"

namespace pf {

namespace {

// Another connection on the same file (a second coordinator) may hold the write lock briefly.
constexpr int kBusyTimeoutMilliseconds = 5000;

}  // namespace

std::unique_ptr<SQLiteDatabase> SQLiteDatabase::open(const std::filesystem::path& path, int& resultCode) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    resultCode = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    // A failed open may still hand back a handle, which must be closed.
    auto database = db ? std::make_unique<SQLiteDatabase>(db) : nullptr;
    if (resultCode != SQLITE_OK) return nullptr;
    sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
    sqlite3_extended_result_codes(db, 1);
    return database;
}

SQLiteDatabase::~SQLiteDatabase() { sqlite3_close_v2(db_); }

int SQLiteDatabase::execute(std::string_view sql) {
    int code = SQLITE_OK;
    std::optional<SQLiteStatement> statement = SQLiteStatement::prepare(*this, sql, code);
    if (!statement) return code;
    while ((code = statement->step()) == SQLITE_ROW) {
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

std::string SQLiteDatabase::errorMessage() const { return sqlite3_errmsg(db_); }

int SQLiteDatabase::changes() const { return sqlite3_changes(db_); }

}  // namespace pf
