#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/store/AttributeDescription.h"

struct sqlite3_stmt;

namespace pf {

class SQLiteDatabase;

// One prepared statement, finalised with the object. Values reach SQL only through `bind`.
// Parameters count from 1 and columns from 0, as in SQLite; calls answer SQLite's codes.
class SQLiteStatement {
public:
    static std::optional<SQLiteStatement> prepare(SQLiteDatabase& db, std::string_view sql, int& resultCode);

    ~SQLiteStatement();
    SQLiteStatement(SQLiteStatement&& other) noexcept;
    SQLiteStatement& operator=(SQLiteStatement&& other) noexcept;
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    // Null, booleans (0/1), integers, reals, texts, data, and dates as seconds since 1970.
    // Containers and objects are a programming error (pf::Exception).
    int bind(int index, const Value& value);
    int bindInt64(int index, std::int64_t value);

    int step();
    // Ready to run again, with no values bound.
    void reset();

    bool isNull(int column) const;
    // Whether the column holds the storage class SQLite gives the attribute type (a null does).
    bool holdsStoredClass(int column, AttributeType type) const;
    std::int64_t columnInt64(int column) const;
    std::optional<std::string> columnText(int column) const;
    // The column read as an attribute of `type`; null stays null.
    Value column(int column, AttributeType type) const;

private:
    explicit SQLiteStatement(sqlite3_stmt* statement) : statement_(statement) {}
    sqlite3_stmt* statement_;
};

}  // namespace pf
