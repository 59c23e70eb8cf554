/*
 * Wraps a prepared SQLite statement and converts between Value and SQLite's storage classes. A
 * caller prepares, binds, steps and reads columns while step answers SQLITE_ROW; reset makes the
 * statement ready for another round. Exactly one object owns the handle, and moving passes it on.
 * What bind writes for each type and what column reads back have to stay in agreement, since files
 * already written depend on both.
 */
#include "platform/store/SQLiteStatement.h"

#include <sqlite3.h>

#include "platform/foundation/Exception.h"
#include "platform/store/SQLiteDatabase.h"

namespace pf {

std::optional<SQLiteStatement> SQLiteStatement::prepare(SQLiteDatabase& db, std::string_view sql, int& resultCode) {
    sqlite3_stmt* statement = nullptr;
    // The length is passed because a string_view need not end in a zero byte. The null tail
    // pointer means that only the first statement in the text is compiled.
    resultCode = sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
    if (resultCode != SQLITE_OK) {
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    return SQLiteStatement(statement);
}

SQLiteStatement::~SQLiteStatement() { sqlite3_finalize(statement_); }

SQLiteStatement::SQLiteStatement(SQLiteStatement&& other) noexcept : statement_(other.statement_) {
    // Finalising null does nothing, so the emptied source can be destroyed without closing the
    // handle twice.
    other.statement_ = nullptr;
}

SQLiteStatement& SQLiteStatement::operator=(SQLiteStatement&& other) noexcept {
    if (this != &other) {
        // The statement held so far would leak if it were overwritten; the self-assignment test
        // keeps this from finalising the very handle about to be kept.
        sqlite3_finalize(statement_);
        statement_ = other.statement_;
        other.statement_ = nullptr;
    }
    return *this;
}

int SQLiteStatement::bind(int index, const Value& value) {
    switch (value.type()) {
        case Value::Type::Null: return sqlite3_bind_null(statement_, index);
        case Value::Type::Bool: return sqlite3_bind_int(statement_, index, *value.boolValue() ? 1 : 0);
        case Value::Type::Integer: return sqlite3_bind_int64(statement_, index, *value.integerValue());
        case Value::Type::Real: return sqlite3_bind_double(statement_, index, *value.realValue());
        case Value::Type::Date:
            return sqlite3_bind_double(statement_, index, value.dateValue()->timeIntervalSince1970());
        case Value::Type::String: {
            const std::string& s = *value.string();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, as the value may be gone by the time
            // the statement is stepped. The explicit size keeps zero bytes inside the text.
            return sqlite3_bind_text64(statement_, index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        case Value::Type::Data: {
            const Data& d = *value.data();
            // A zero-length blob still binds a blob, not a null.
            return d.empty() ? sqlite3_bind_zeroblob(statement_, index, 0)
                             : sqlite3_bind_blob64(statement_, index, d.data(), d.size(), SQLITE_TRANSIENT);
        }
        default: throw Exception("InvalidArgumentException", "the store keeps no " + value.description());
    }
}

int SQLiteStatement::bindInt64(int index, std::int64_t value) { return sqlite3_bind_int64(statement_, index, value); }

int SQLiteStatement::step() { return sqlite3_step(statement_); }

void SQLiteStatement::reset() {
    // Resetting alone keeps the old bindings, so a parameter not bound again would silently reuse
    // the previous run's value. The code it returns only repeats the last step's failure, which
    // step has already reported.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

bool SQLiteStatement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

bool SQLiteStatement::holdsStoredClass(int column, AttributeType type) const {
    // Has to be asked before the value is read: SQLite converts on reading, so text "abc" read as
    // an integer would just give 0, and the type is undefined after a conversion. An integer in a
    // Date column is refused, as dates are bound as reals.
    const int stored = sqlite3_column_type(statement_, column);
    if (stored == SQLITE_NULL) return true;
    switch (type) {
        case AttributeType::Integer16:
        case AttributeType::Integer32:
        case AttributeType::Integer64:
        case AttributeType::Boolean: return stored == SQLITE_INTEGER;
        case AttributeType::Double:
        case AttributeType::Float:
        case AttributeType::Date: return stored == SQLITE_FLOAT;
        case AttributeType::String: return stored == SQLITE_TEXT;
        case AttributeType::Binary: return stored == SQLITE_BLOB;
    }
    return false;
}

std::int64_t SQLiteStatement::columnInt64(int column) const { return sqlite3_column_int64(statement_, column); }

std::optional<std::string> SQLiteStatement::columnText(int column) const {
    // Text is fetched before its size, so that the byte count belongs to the UTF-8 form just
    // produced.
    const unsigned char* text = sqlite3_column_text(statement_, column);
    if (!text) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

Value SQLiteStatement::column(int column, AttributeType type) const {
    // Without this test a null number would read as 0 and a null Boolean as false.
    if (isNull(column)) return Value();
    switch (type) {
        case AttributeType::Integer16:
        case AttributeType::Integer32:
        // Every integer width is read as 64 bits, with no range check for the narrower types.
        case AttributeType::Integer64: return Value(static_cast<long long>(columnInt64(column)));
        case AttributeType::Double:
        case AttributeType::Float: return Value(sqlite3_column_double(statement_, column));
        case AttributeType::Boolean: return Value(columnInt64(column) != 0);
        case AttributeType::String: return Value(*columnText(column));
        case AttributeType::Date: return Value(Date(sqlite3_column_double(statement_, column)));
        case AttributeType::Binary: {
            const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
            const int size = sqlite3_column_bytes(statement_, column);
            // SQLite answers a null pointer for a zero-length blob; since real nulls have returned
            // above, it becomes empty data here, matching what bind stores.
            return Value(bytes ? Data(bytes, bytes + size) : Data());
        }
    }
    return Value();
}

}  // namespace pf
