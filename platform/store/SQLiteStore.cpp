#include "platform/store/SQLiteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/store/ConflictResolver.h"
#include "platform/store/FetchSQL.h"
#include "platform/store/LikePattern.h"
#include "platform/store/ManagedObjectModel.h"

namespace pf {

namespace {

// Statements are kept per text; fetches with many different IN lists would grow the cache
// without end, so it starts afresh past this size.
constexpr std::size_t kMaxCachedStatements = 128;

// Enough kept attribute lists for the light rows of a usual choice; a larger fetch makes the rest.
constexpr std::size_t kMaxSpareAttributes = 512;

// A kept statement is made ready for the next use however its use ends.
class ResetOnExit {
public:
    // Refers to an entry of statements_, so the guard must end before anything can clear that
    // cache.
    explicit ResetOnExit(SQLiteStatement& s) : statement_(s) {}
    ~ResetOnExit() { statement_.reset(); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    SQLiteStatement& statement_;
};

// Rolls back unless committed, so an early return or an exception leaves the file as it was.
class Transaction {
public:
    // IMMEDIATE takes the write lock at once, so what is read later in the transaction cannot be
    // changed by another connection before it is written back. A failed BEGIN is just kept in
    // code_: the user must test beginCode() before going on, and the destructor then has nothing
    // to roll back.
    explicit Transaction(SQLiteDatabase& db) : db_(db), code_(db.execute("BEGIN IMMEDIATE")) {}
    ~Transaction() {
        if (code_ == SQLITE_OK && !committed_) db_.execute("ROLLBACK");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    int beginCode() const { return code_; }
    // A COMMIT that fails, with SQLITE_BUSY for example, can leave the transaction open;
    // committed_ then stays false and the destructor rolls it back.
    int commit() {
        const int code = db_.execute("COMMIT");
        committed_ = code == SQLITE_OK;
        return code;
    }

private:
    SQLiteDatabase& db_;
    int code_;
    bool committed_ = false;
};

bool isPragmaWord(const std::string& text, bool allowDash) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [allowDash](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (allowDash && c == '-');
    });
}

// std::int64_t is long on some platforms and long long on others; the cast hands Value the same
// type on both.
Value keyValue(std::int64_t key) { return Value(static_cast<long long>(key)); }

// An empty target becomes a null Value, which readRow turns back into an empty relationship.
Value targetValue(const std::optional<ObjectID>& target) {
    return target ? keyValue(target->primaryKey) : Value();
}

}  // namespace

std::unique_ptr<SQLiteStore> SQLiteStore::open(const std::filesystem::path& path, const ManagedObjectModel& model,
                                               const StoreOptions& options, std::int64_t keysOnLayOut, Error& error) {
    int code = SQLITE_OK;
    std::unique_ptr<SQLiteDatabase> db = SQLiteDatabase::open(path, code);
    if (!db) {
        // Without a connection there is no message to ask for, so the text is derived from the
        // result code.
        error = StoreError::fromSQLite(StoreError::kOpenFailed, code, sqlite3_errstr(code));
        Log::write("cannot open store " + path.string() + ": " + error.localizedDescription());
        return nullptr;
    }
    for (const auto& [name, value] : options.pragmas) {
        if (!isPragmaWord(name, false) || !isPragmaWord(value, true)) {
            throw Exception("InvalidArgumentException", "pragma " + name + " = " + value + " is not a plain word");
        }
        code = db->execute("PRAGMA " + name + " = " + value);
        if (code != SQLITE_OK) {
            error = StoreError::fromSQLite(StoreError::kOpenFailed, code, db->errorMessage());
            Log::write("cannot open store " + path.string() + ": " + error.localizedDescription());
            return nullptr;
        }
    }
    // SQLite looks functions up while preparing a statement, so the registration precedes the
    // first statement of the store.
    LikePattern::registerSQLFunction(db->handle());
    auto store = std::make_unique<SQLiteStore>(path, model, std::move(db));
    error = store->layOutOrCheck(keysOnLayOut);
    if (error) {
        Log::write("cannot use store " + path.string() + ": " + error.localizedDescription());
        return nullptr;
    }
    return store;
}

// The model is kept by reference here and in schema_, and snapshots point at its entities, so it
// must outlive the store and what the store returns.
SQLiteStore::SQLiteStore(std::filesystem::path path, const ManagedObjectModel& model, std::unique_ptr<SQLiteDatabase> db)
    : path_(std::move(path)), model_(model), schema_(model), db_(std::move(db)) {}

// Takes the connection's current message, so it must be called before another statement runs. In a
// `return sqlError(...)` the message is read before a Transaction's destructor issues its
// ROLLBACK.
Error SQLiteStore::sqlError(StoreError::Code code, const std::string& doing, int resultCode) const {
    Error error = StoreError::fromSQLite(code, resultCode, doing + ": " + db_->errorMessage());
    Log::write(path_.filename().string() + ": " + error.localizedDescription());
    return error;
}

// The pointer belongs to the cache. Adding other entries to the map leaves it valid, but a call
// that finds the cache full destroys the statement behind it, so finish with one statement before
// asking for the next.
SQLiteStatement* SQLiteStore::statement(const std::string& sql, Error& error) {
    if (auto it = statements_.find(sql); it != statements_.end()) return &it->second;
    if (statements_.size() >= kMaxCachedStatements) statements_.clear();
    int code = SQLITE_OK;
    std::optional<SQLiteStatement> prepared = SQLiteStatement::prepare(*db_, sql, code);
    if (!prepared) {
        error = sqlError(StoreError::kSQLFailed, "preparing a statement", code);
        return nullptr;
    }
    return &statements_.emplace(sql, std::move(*prepared)).first->second;
}

// Decides by the tables present: none means a fresh file to lay out, some without the metadata
// table mean a foreign file, and otherwise the stored model hash must equal the model's.
Error SQLiteStore::layOutOrCheck(std::int64_t keysOnLayOut) {
    Error error;
    SQLiteStatement* tables = statement("SELECT name FROM sqlite_master WHERE type = 'table'", error);
    if (!tables) return StoreError::fromSQLite(StoreError::kOpenFailed, SQLITE_NOTADB, error.localizedDescription());
    std::set<std::string> names;
    {
        // The block ends the read of sqlite_master before layOut starts its transaction or the
        // next statement is requested.
        ResetOnExit reset(*tables);
        int code;
        while ((code = tables->step()) == SQLITE_ROW) names.insert(tables->columnText(0).value_or(""));
        if (code != SQLITE_DONE) return StoreError::fromSQLite(StoreError::kOpenFailed, code, db_->errorMessage());
    }
    if (names.empty()) return layOut(keysOnLayOut);
    if (!names.contains(StoreSchema::kMetadataTable)) {
        return StoreError::make(StoreError::kIncompatibleModel, "the file holds tables of something else");
    }
    SQLiteStatement* hash = statement(std::string("SELECT Z_VALUE FROM ") + StoreSchema::kMetadataTable + " WHERE Z_KEY = ?", error);
    if (!hash) return error;
    ResetOnExit reset(*hash);
    hash->bind(1, Value(StoreSchema::kModelHashKey));
    const int code = hash->step();
    if (code != SQLITE_ROW && code != SQLITE_DONE) return StoreError::fromSQLite(StoreError::kOpenFailed, code, db_->errorMessage());
    // SQLITE_DONE means the table has no hash row. The empty optional differs from every string,
    // so such a file is refused too, with "none" in the message.
    const std::optional<std::string> stored = code == SQLITE_ROW ? hash->columnText(0) : std::nullopt;
    if (stored != model_.versionHash()) {
        return StoreError::make(StoreError::kIncompatibleModel, "the file was made for another model (" + stored.value_or("none") + ")");
    }
    return {};
}

// Tables, model hash and key rows are committed together. After a failure the file still has no
// tables, so a later open lays it out anew instead of meeting a half-made one.
Error SQLiteStore::layOut(std::int64_t keysOnLayOut) {
    Transaction transaction(*db_);
    if (transaction.beginCode() != SQLITE_OK) return sqlError(StoreError::kOpenFailed, "laying out", transaction.beginCode());
    for (const std::string& sql : schema_.creationStatements()) {
        const int code = db_->execute(sql);
        if (code != SQLITE_OK) return sqlError(StoreError::kOpenFailed, "laying out", code);
    }
    const std::string metadata = std::string("INSERT INTO ") + StoreSchema::kMetadataTable + " (Z_KEY, Z_VALUE) VALUES (?, ?)";
    if (Error e = run(metadata, {Value(StoreSchema::kModelHashKey), Value(model_.versionHash())})) return e;
    const std::string keys = std::string("INSERT INTO ") + StoreSchema::kKeyTable + " (Z_ENTITY, Z_MAX) VALUES (?, ?)";
    // Each entity needs its row here, because reserveKeys updates rows but does not add them. With
    // keysOnLayOut 100, Z_MAX starts at 100 and the first later reservation begins at 101.
    for (const auto& entity : model_.entities()) {
        if (Error e = run(keys, {Value(entity->name()), keyValue(keysOnLayOut)})) return e;
    }
    const int code = transaction.commit();
    if (code != SQLITE_OK) return sqlError(StoreError::kOpenFailed, "laying out", code);
    // Set after the commit, so that a caller does not use keys whose reservation was rolled back.
    laidOut_ = true;
    return {};
}

// SQLite numbers parameters from 1, hence i + 1. Rows that the statement yields are stepped over
// and dropped.
Error SQLiteStore::run(const std::string& sql, const std::vector<Value>& values) {
    Error error;
    SQLiteStatement* s = statement(sql, error);
    if (!s) return error;
    ResetOnExit reset(*s);
    for (std::size_t i = 0; i < values.size(); ++i) s->bind(static_cast<int>(i + 1), values[i]);
    int code;
    while ((code = s->step()) == SQLITE_ROW) {
    }
    if (code != SQLITE_DONE) return sqlError(StoreError::kSQLFailed, "writing", code);
    return {};
}

// Reads a full row in the order of EntitySQL::columns: key, attributes, to-one relationships. With
// two attributes, column 0 is the key, 1 and 2 are the attributes and 3 is the first to-one
// target. To-many slots stay empty; related() reads those.
ObjectSnapshot SQLiteStore::readRow(const SQLiteStatement& row, const EntityDescription& entity) const {
    ObjectSnapshot snapshot;
    snapshot.id = ObjectID{&entity, row.columnInt64(0)};
    const auto& attributes = entity.attributes();
    snapshot.attributes.reserve(attributes.size());
    int column = 1;
    for (const AttributeDescription& a : attributes) snapshot.attributes.push_back(row.column(column++, a.type));
    snapshot.relationships.resize(entity.relationships().size());
    for (std::size_t index : schema_.entitySQL(entity).toOne) {
        if (!row.isNull(column)) {
            const std::string& destination = entity.relationships()[index].destinationEntity;
            snapshot.relationships[index] = ObjectID{&model_.requireEntity(destination), row.columnInt64(column)};
        }
        // Advances for a null target as well, or the targets after it would be read from the wrong
        // column.
        ++column;
    }
    return snapshot;
}

// Hands out a kept list when there is one, otherwise makes a new one. Callers may count on the
// length being the entity's attribute count and on every value being null.
std::vector<Value> SQLiteStore::nullAttributes(const EntityDescription& entity) {
    if (entity.index() < spareAttributes_.size() && !spareAttributes_[entity.index()].empty()) {
        std::vector<Value> attributes = std::move(spareAttributes_[entity.index()].back());
        spareAttributes_[entity.index()].pop_back();
        return attributes;
    }
    return std::vector<Value>(entity.attributes().size());
}

// Only `attributes` were filled in: nulled again, the lists are as nullAttributes gives them.
void SQLiteStore::keepNullAttributes(const EntityDescription& entity, std::vector<ObjectSnapshot>& rows,
                                     const std::vector<std::size_t>& attributes) {
    // Grown before the reference below is taken, since resizing may move the inner vectors.
    if (spareAttributes_.size() <= entity.index()) spareAttributes_.resize(entity.index() + 1);
    std::vector<std::vector<Value>>& spare = spareAttributes_[entity.index()];
    for (ObjectSnapshot& row : rows) {
        if (spare.size() >= kMaxSpareAttributes) return;
        // A row whose list has been moved away has the wrong length and must not enter the pool.
        if (row.attributes.size() != entity.attributes().size()) continue;
        for (std::size_t index : attributes) row.attributes[index] = Value();
        spare.push_back(std::move(row.attributes));
    }
}

// Column i + 1 belongs to attributes[i]: for attributes {4, 1}, column 1 fills attribute 4 and
// column 2 fills attribute 1. The same list must later go to keepNullAttributes, or old values
// would stay in the pooled lists.
ObjectSnapshot SQLiteStore::readColumns(const SQLiteStatement& row, const EntityDescription& entity,
                                        const std::vector<std::size_t>& attributes) {
    ObjectSnapshot snapshot;
    snapshot.id = ObjectID{&entity, row.columnInt64(0)};
    snapshot.attributes = nullAttributes(entity);
    int column = 1;
    for (std::size_t index : attributes) snapshot.attributes[index] = row.column(column++, entity.attributes()[index].type);
    snapshot.relationships.resize(entity.relationships().size());
    return snapshot;
}

// Binds the first `bindings` values of `sql`, so `text` must use its parameters in that order.
// `sortable` is lowered but not raised here, so the caller sets it to true first; with empty
// sortColumns it stays as it was.
std::optional<std::vector<ObjectSnapshot>> SQLiteStore::readCandidates(const std::string& text, const FetchSQL& sql,
                                                                       std::size_t bindings,
                                                                       const EntityDescription& entity,
                                                                       const std::vector<std::size_t>& sortColumns,
                                                                       bool& sortable, Error& error) {
    SQLiteStatement* s = statement(text, error);
    if (!s) return std::nullopt;
    ResetOnExit reset(*s);
    for (std::size_t i = 0; i < bindings; ++i) s->bind(static_cast<int>(i + 1), sql.bindings()[i]);
    std::vector<ObjectSnapshot> rows;
    int code;
    while ((code = s->step()) == SQLITE_ROW) {
        for (std::size_t column : sortColumns) {
            // The key takes column 0, so position `column` in the selected attributes is result
            // column + 1.
            const std::size_t index = sql.selectedAttributes()[column];
            sortable = sortable && s->holdsStoredClass(static_cast<int>(column + 1), entity.attributes()[index].type);
        }
        rows.push_back(readColumns(*s, entity, sql.selectedAttributes()));
    }
    if (code != SQLITE_DONE) {
        error = sqlError(StoreError::kSQLFailed, "fetching " + entity.name(), code);
        return std::nullopt;
    }
    return rows;
}

// Works in two steps: light rows holding the key and the selected attributes go to the request's
// selection, which picks keys, and then the full row of each picked key is read.
std::optional<std::vector<ObjectSnapshot>> SQLiteStore::fetchChosen(const FetchRequest& request, const FetchSQL& sql,
                                                                    const EntityDescription& entity, Error& error) {
    // Both reads see one state of the file, which is locked once for them. Inside a transaction
    // already, they belong to that one.
    const bool own = sqlite3_get_autocommit(db_->handle()) != 0;
    // A nonzero autocommit flag means no transaction is open. SQLite refuses a BEGIN inside
    // another, so it is issued just in that case.
    if (own) {
        error = run("BEGIN", {});
        if (error) return std::nullopt;
    }
    // Declared once BEGIN has succeeded, so every later return, early ones included, ends the read
    // transaction, while a transaction begun by someone else is left open.
    struct EndRead {
        SQLiteStore& store;
        bool own;
        ~EndRead() {
            if (own) store.run("COMMIT", {});
        }
    } end{*this, own};
    // The few light rows are put in order here, as SQLite would order them, which spares it a
    // sorting table; a sort value stored unlike its attribute (written by someone else) leaves
    // the ordering to SQLite, whose rules for mixed kinds memory does not follow.
    std::vector<std::size_t> sortColumns;
    // Turns each sort key into its position among the selected attributes: with {3, 0, 5}
    // selected, sorting by attribute 5 gives position 2. The selection must contain every sort
    // attribute, as a missing one would give a position past the end.
    for (const SortDescriptor& sort : request.sortDescriptors()) {
        const std::size_t index = entity.requireAttribute(sort.key);
        const auto& attributes = sql.selectedAttributes();
        sortColumns.push_back(static_cast<std::size_t>(std::find(attributes.begin(), attributes.end(), index) - attributes.begin()));
    }
    bool sortable = true;
    // The unordered text takes all bindings but the last two, which select() needs as well: of
    // five, three are bound. At least two must exist, because the unsigned subtraction would
    // otherwise wrap around.
    std::optional<std::vector<ObjectSnapshot>> candidates =
        readCandidates(sql.unorderedSelect(), sql, sql.bindings().size() - 2, entity, sortColumns, sortable, error);
    if (!candidates) return std::nullopt;
    if (sortable) {
        // Does in memory the ordering and limiting that the unordered text leaves out, so choose()
        // gets the same kind of list on both paths.
        request.orderAndLimit(entity, *candidates);
    } else {
        // The first rows are given up here, so their lists can serve the second read. That read
        // checks no sort columns, as SQLite has done the ordering.
        keepNullAttributes(entity, *candidates, sql.selectedAttributes());
        candidates = readCandidates(sql.select(), sql, sql.bindings().size(), entity, {}, sortable, error);
        if (!candidates) return std::nullopt;
    }
    // choose() needs the attribute values, so the lists go back to the pool after it; from then on
    // the candidates must not be read.
    const std::vector<std::int64_t> chosen = request.selection()->choose(*candidates);
    keepNullAttributes(entity, *candidates, sql.selectedAttributes());
    std::vector<ObjectSnapshot> rows;
    for (std::int64_t key : chosen) {
        // The result follows the order of the chosen keys, and a key without a row is left out.
        // snapshot() does not touch `error` on success, so the test below relies on it being clear
        // beforehand.
        std::optional<ObjectSnapshot> row = snapshot(ObjectID{&entity, key}, error);
        if (error) return std::nullopt;
        if (row) rows.push_back(std::move(*row));
    }
    return rows;
}

// A request with a selection goes through light rows first; others read full rows directly, in the
// order SQLite returns them.
std::optional<std::vector<ObjectSnapshot>> SQLiteStore::fetch(const FetchRequest& request, Error& error) {
    const EntityDescription& entity = model_.requireEntity(request.entityName());
    FetchSQL sql(schema_, entity, request);
    if (request.selection()) return fetchChosen(request, sql, entity, error);
    SQLiteStatement* s = statement(sql.select(), error);
    if (!s) return std::nullopt;
    ResetOnExit reset(*s);
    for (std::size_t i = 0; i < sql.bindings().size(); ++i) s->bind(static_cast<int>(i + 1), sql.bindings()[i]);
    std::vector<ObjectSnapshot> rows;
    int code;
    while ((code = s->step()) == SQLITE_ROW) rows.push_back(readRow(*s, entity));
    if (code != SQLITE_DONE) {
        error = sqlError(StoreError::kSQLFailed, "fetching " + entity.name(), code);
        return std::nullopt;
    }
    return rows;
}

std::optional<std::size_t> SQLiteStore::count(const FetchRequest& request, Error& error) {
    // The selection is made in memory, so SQL cannot count its result; the chosen rows are fetched
    // and counted.
    if (request.selection()) {
        const std::optional<std::vector<ObjectSnapshot>> rows = fetch(request, error);
        if (!rows) return std::nullopt;
        return rows->size();
    }
    const EntityDescription& entity = model_.requireEntity(request.entityName());
    FetchSQL sql(schema_, entity, request);
    SQLiteStatement* s = statement(sql.count(), error);
    if (!s) return std::nullopt;
    ResetOnExit reset(*s);
    for (std::size_t i = 0; i < sql.bindings().size(); ++i) s->bind(static_cast<int>(i + 1), sql.bindings()[i]);
    const int code = s->step();
    // A count yields one row even when nothing matches, so SQLITE_DONE is a failure here too.
    if (code != SQLITE_ROW) {
        error = sqlError(StoreError::kSQLFailed, "counting " + entity.name(), code);
        return std::nullopt;
    }
    return static_cast<std::size_t>(s->columnInt64(0));
}

// The key identifies at most one row, so a single step is enough. Callers must look at `error` to
// tell a missing object from a failed read.
std::optional<ObjectSnapshot> SQLiteStore::snapshot(const ObjectID& id, Error& error) {
    SQLiteStatement* s = statement(schema_.entitySQL(*id.entity).selectByKey, error);
    if (!s) return std::nullopt;
    ResetOnExit reset(*s);
    s->bindInt64(1, id.primaryKey);
    const int code = s->step();
    if (code == SQLITE_DONE) return std::nullopt;
    if (code != SQLITE_ROW) {
        error = sqlError(StoreError::kSQLFailed, "reading " + id.entity->name(), code);
        return std::nullopt;
    }
    return readRow(*s, *id.entity);
}

// The SQL yields bare keys of the other side, so they are paired with the destination entity
// rather than with the entity of `id`.
std::optional<std::set<ObjectID>> SQLiteStore::related(const ObjectID& id, std::size_t relationship, Error& error) {
    SQLiteStatement* s = statement(schema_.relatedKeysSQL(*id.entity, relationship), error);
    if (!s) return std::nullopt;
    ResetOnExit reset(*s);
    s->bindInt64(1, id.primaryKey);
    const EntityDescription& destination = model_.requireEntity(id.entity->relationships()[relationship].destinationEntity);
    std::set<ObjectID> keys;
    int code;
    while ((code = s->step()) == SQLITE_ROW) keys.insert(ObjectID{&destination, s->columnInt64(0)});
    if (code != SQLITE_DONE) {
        error = sqlError(StoreError::kSQLFailed, "reading a relationship of " + id.entity->name(), code);
        return std::nullopt;
    }
    return keys;
}

// The write lock is held from before Z_MAX is read until the commit, so two connections cannot
// read the same value. With Z_MAX 100 and a count of 20, the file gets 120 and the caller 101, the
// first of 101 to 120.
std::optional<std::int64_t> SQLiteStore::reserveKeys(const EntityDescription& entity, std::int64_t count, Error& error) {
    Transaction transaction(*db_);
    if (transaction.beginCode() != SQLITE_OK) {
        error = sqlError(StoreError::kSQLFailed, "reserving keys", transaction.beginCode());
        return std::nullopt;
    }
    SQLiteStatement* s = statement(std::string("SELECT Z_MAX FROM ") + StoreSchema::kKeyTable + " WHERE Z_ENTITY = ?", error);
    if (!s) return std::nullopt;
    std::int64_t last = 0;
    {
        // Resets the SELECT before run() asks for another statement, which may clear the cache,
        // and before the commit.
        ResetOnExit reset(*s);
        s->bind(1, Value(entity.name()));
        const int code = s->step();
        // A missing row means the entity was not given one when the file was laid out; that is an
        // error, not a start from 0.
        if (code != SQLITE_ROW) {
            error = sqlError(StoreError::kSQLFailed, "reserving keys", code);
            return std::nullopt;
        }
        last = s->columnInt64(0);
    }
    const std::string update = std::string("UPDATE ") + StoreSchema::kKeyTable + " SET Z_MAX = ? WHERE Z_ENTITY = ?";
    error = run(update, {keyValue(last + count), Value(entity.name())});
    if (error) return std::nullopt;
    const int code = transaction.commit();
    if (code != SQLITE_OK) {
        error = sqlError(StoreError::kSQLFailed, "reserving keys", code);
        return std::nullopt;
    }
    return last + 1;
}

Error SQLiteStore::save(StoreChanges& changes, MergePolicy policy) {
    // Nothing to write, so the write lock is not taken.
    if (changes.empty()) return {};
    Transaction transaction(*db_);
    if (transaction.beginCode() != SQLITE_OK) return sqlError(StoreError::kSQLFailed, "starting a save", transaction.beginCode());
    if (Error e = writeChanges(changes, policy)) return e;
    const int code = transaction.commit();
    if (code != SQLITE_OK) return sqlError(StoreError::kSQLFailed, "committing a save", code);
    return {};
}

// Updates are checked and written one at a time, so a conflict in the second is found after the
// first is written; the rollback in save() undoes that. The methods called here open no
// transaction of their own and rely on the caller's.
Error SQLiteStore::writeChanges(StoreChanges& changes, MergePolicy policy) {
    // Updates first: a conflict is found before anything is written.
    for (StoreChanges::Change& change : changes.updated) {
        if (Error e = writeUpdate(change, policy)) return e;
    }
    for (const StoreChanges::Change& change : changes.inserted) {
        if (Error e = writeRow(schema_.entitySQL(*change.values.id.entity).insert, change.values, true)) return e;
    }
    for (const ObjectID& id : changes.deleted) {
        if (Error e = writeDeletion(id)) return e;
    }
    // Join rows come last, after the deletions have cleared those of removed objects. The list
    // holds pointers so that the vectors are not copied.
    for (const auto* list : {&changes.inserted, &changes.updated}) {
        for (const StoreChanges::Change& change : *list) {
            if (Error e = writeJoins(change)) return e;
        }
    }
    return {};
}

// Runs under save()'s write lock, so the row compared here is still the current one when it is
// overwritten. Resolving may alter change.values, and the altered values are what writeRow stores.
Error SQLiteStore::writeUpdate(StoreChanges::Change& change, MergePolicy policy) {
    const ObjectID& id = change.values.id;
    Error error;
    std::optional<ObjectSnapshot> current = snapshot(id, error);
    if (error) return error;
    // A removed object is a conflict under every policy, as there is no row left to resolve
    // against.
    if (!current) {
        return StoreError::make(StoreError::kMergeConflict, id.entity->name() + " " + std::to_string(id.primaryKey) + " was removed meanwhile");
    }
    if (!ConflictResolver::resolve(policy, change, *current)) {
        return StoreError::make(StoreError::kMergeConflict, id.entity->name() + " " + std::to_string(id.primaryKey) + " was changed meanwhile");
    }
    const std::string& sql = schema_.entitySQL(*id.entity).update;
    // An entity with no attributes and no to-one relationships has no columns to set. Its conflict
    // check has still been made, and its to-many changes follow in writeJoins.
    if (sql.empty()) return {};
    return writeRow(sql, change.values, false);
}

// Values must follow the question marks of the SQL. For key 7, attributes a and b and target c, an
// insert binds 7, a, b, c, while an update binds a, b, c, 7 because its key stands in the WHERE
// clause.
Error SQLiteStore::writeRow(const std::string& sql, const ObjectSnapshot& row, bool keyFirst) {
    std::vector<Value> values;
    values.reserve(row.attributes.size() + row.relationships.size() + 1);
    if (keyFirst) values.push_back(keyValue(row.id.primaryKey));
    values.insert(values.end(), row.attributes.begin(), row.attributes.end());
    for (std::size_t index : schema_.entitySQL(*row.id.entity).toOne) values.push_back(targetValue(row.relationships[index]));
    if (!keyFirst) values.push_back(keyValue(row.id.primaryKey));
    return run(sql, values);
}

// Replaces the whole membership of each changed relationship, so `toMany` must list every target
// and not just the added ones; an empty set removes them all.
Error SQLiteStore::writeJoins(const StoreChanges::Change& change) {
    const ObjectID& id = change.values.id;
    for (const auto& [index, targets] : change.toMany) {
        std::optional<std::string> join = schema_.ownedJoinTable(*id.entity, index);
        // Without an owned join table nothing is written here: the membership is stored through
        // the other side, either as the owner of the table or in its to-one column.
        if (!join) continue;
        if (Error e = run("DELETE FROM " + *join + " WHERE Z_OWNER = ?", {keyValue(id.primaryKey)})) return e;
        const std::string insert = "INSERT INTO " + *join + " (Z_OWNER, Z_TARGET) VALUES (?, ?)";
        for (const ObjectID& target : targets) {
            if (Error e = run(insert, {keyValue(id.primaryKey), keyValue(target.primaryKey)})) return e;
        }
    }
    return {};
}

// Deleting a row that is already gone matches nothing and still succeeds. To-one columns of other
// rows that hold this key are not touched; they change if their objects are among the updates.
Error SQLiteStore::writeDeletion(const ObjectID& id) {
    const StoreSchema::EntitySQL& sql = schema_.entitySQL(*id.entity);
    if (Error e = run(sql.remove, {keyValue(id.primaryKey)})) return e;
    for (const std::string& joinRows : sql.removeJoinRows) {
        if (Error e = run(joinRows, {keyValue(id.primaryKey)})) return e;
    }
    return {};
}

std::optional<std::int64_t> SQLiteStore::dataVersion() {
    // As of this connection's last read, which takes no lock: asking the file itself would
    // cost a read lock each time, as much as a query.
    unsigned int version = 0;
    if (sqlite3_file_control(db_->handle(), "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return std::nullopt;
    // Compare versions for equality, not for order: the number says that something changed, not
    // how much.
    return static_cast<std::int64_t>(version);
}

}  // namespace pf
