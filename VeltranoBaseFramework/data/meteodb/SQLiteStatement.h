#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace vbase {

class SQLiteConnection;

// One prepared statement, finalised with the object. Outside values only ever reach SQL
// through the bind calls, never through the statement text. Parameters count from 1 and
// columns from 0, as in SQLite. Calls answer SQLite's result codes.
class SQLiteStatement {
public:
    // Resets the statement however the scope is left, so that a kept statement is ready for
    // the next call.
    class ResetOnExit {
    public:
        explicit ResetOnExit(SQLiteStatement& statement) : statement_(statement) {}
        ~ResetOnExit() { statement_.reset(); }
        ResetOnExit(const ResetOnExit&) = delete;
        ResetOnExit& operator=(const ResetOnExit&) = delete;

    private:
        SQLiteStatement& statement_;
    };

    // None, with a log line, when SQLite refuses the text (a missing table, no database);
    // `resultCode` receives SQLite's answer either way.
    static std::optional<SQLiteStatement> prepare(const SQLiteConnection& connection, std::string_view sql,
                                                  int* resultCode = nullptr);

    ~SQLiteStatement();
    SQLiteStatement(SQLiteStatement&& other) noexcept;
    SQLiteStatement& operator=(SQLiteStatement&& other) noexcept;
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    int bindInt64(int index, std::int64_t value);
    int bindDouble(int index, double value);
    int bindText(int index, std::string_view text);  // SQLite keeps its own copy
    int bindNull(int index);

    // SQLITE_ROW while rows come, SQLITE_DONE at the end, otherwise the error.
    int step();
    // Makes the statement ready to step again; the bound values stay.
    int reset();

    int columnCount() const;
    bool isNull(int column) const;
    std::int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    // The column as UTF-8 text; none for a null value.
    std::optional<std::string> columnText(int column) const;

    // Whether the statement was prepared on that connection: a kept statement is only valid
    // on the connection it was made for.
    bool belongsTo(const SQLiteConnection& connection) const;

private:
    explicit SQLiteStatement(sqlite3_stmt* statement) : statement_(statement) {}

    sqlite3_stmt* statement_;
};

}  // namespace vbase
