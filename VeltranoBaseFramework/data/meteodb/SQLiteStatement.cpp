/*
 * Wraps a prepared SQLite statement in a movable object with a single owner. prepare either yields
 * a usable statement or logs and yields none; after that the caller binds, steps, reads columns of
 * the current row and resets before binding again. Apart from prepare, the calls hand SQLite's
 * answers on without logging, so callers must check the codes.
 */
#include "VeltranoBaseFramework/data/meteodb/SQLiteStatement.h"

#include <sqlite3.h>

#include <utility>

#include "VeltranoBaseFramework/data/meteodb/SQLiteConnection.h"
#include "platform/foundation/Log.h"

namespace vbase {

std::optional<SQLiteStatement> SQLiteStatement::prepare(const SQLiteConnection& connection, std::string_view sql,
                                                        int* resultCode) {
    sqlite3_stmt* statement = nullptr;
    // The length is passed because a string_view need not end in a null character.
    const int code = sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()), &statement,
                                        nullptr);
    if (resultCode) *resultCode = code;
    // Empty or comment-only SQL gives SQLITE_OK but no statement, so none can come with a success
    // code.
    if (code == SQLITE_OK && statement) return SQLiteStatement(statement);
    sqlite3_finalize(statement);
    pf::Log::write("cannot prepare \"" + std::string(sql) + "\": " + connection.errorMessage());
    return std::nullopt;
}

SQLiteStatement::~SQLiteStatement() { sqlite3_finalize(statement_); }

// The source is left with null, which sqlite3_finalize accepts as a no-op, so the handle is
// finalised once.
SQLiteStatement::SQLiteStatement(SQLiteStatement&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)) {}

SQLiteStatement& SQLiteStatement::operator=(SQLiteStatement&& other) noexcept {
    // Without this test a self-move would finalise the very statement it is to keep.
    if (this != &other) {
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

int SQLiteStatement::bindInt64(int index, std::int64_t value) {
    return sqlite3_bind_int64(statement_, index, static_cast<sqlite3_int64>(value));
}

int SQLiteStatement::bindDouble(int index, double value) { return sqlite3_bind_double(statement_, index, value); }

int SQLiteStatement::bindText(int index, std::string_view text) {
    return sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int SQLiteStatement::bindNull(int index) { return sqlite3_bind_null(statement_, index); }

int SQLiteStatement::step() { return sqlite3_step(statement_); }

int SQLiteStatement::reset() { return sqlite3_reset(statement_); }

int SQLiteStatement::columnCount() const { return sqlite3_column_count(statement_); }

bool SQLiteStatement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::int64_t SQLiteStatement::columnInt64(int column) const { return sqlite3_column_int64(statement_, column); }

double SQLiteStatement::columnDouble(int column) const { return sqlite3_column_double(statement_, column); }

std::optional<std::string> SQLiteStatement::columnText(int column) const {
    // The text must be fetched before the byte count: fetching may convert the value to UTF-8, and
    // the count then refers to that form. Using the count also keeps embedded null characters.
    const unsigned char* text = sqlite3_column_text(statement_, column);
    if (!text) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

bool SQLiteStatement::belongsTo(const SQLiteConnection& connection) const {
    return sqlite3_db_handle(statement_) == connection.handle();
}

}  // namespace vbase
