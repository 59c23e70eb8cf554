#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/MergePolicy.h"
#include "platform/store/ObjectSnapshot.h"
#include "platform/store/SQLiteDatabase.h"
#include "platform/store/SQLiteStatement.h"
#include "platform/store/StoreChanges.h"
#include "platform/store/StoreError.h"
#include "platform/store/StoreOptions.h"
#include "platform/store/StoreSchema.h"

namespace pf {

class EntityDescription;
class FetchSQL;
class ManagedObjectModel;

// The SQL side of a coordinator: one open file laid out for one model. Not thread-safe; the
// coordinator serialises every call. Statements are prepared once per text and kept.
class SQLiteStore {
public:
    // Opens the file, runs the pragmas, then lays out an empty file or checks that the file was
    // made for this model. None, with `error` set and a log line, when it cannot be used. A file
    // laid out here reserves keys 1 to `keysOnLayOut` of every entity for the opener, in the same
    // transaction, so a fresh store's first inserts need no commit of their own.
    static std::unique_ptr<SQLiteStore> open(const std::filesystem::path& path, const ManagedObjectModel& model,
                                             const StoreOptions& options, std::int64_t keysOnLayOut, Error& error);

    SQLiteStore(std::filesystem::path path, const ManagedObjectModel& model, std::unique_ptr<SQLiteDatabase> db);

    const std::filesystem::path& path() const { return path_; }
    // Whether this open laid the file out (and so reserved the first keys).
    bool laidOut() const { return laidOut_; }

    std::optional<std::vector<ObjectSnapshot>> fetch(const FetchRequest& request, Error& error);
    std::optional<std::size_t> count(const FetchRequest& request, Error& error);
    // None without an error when the object is no longer stored.
    std::optional<ObjectSnapshot> snapshot(const ObjectID& id, Error& error);
    std::optional<std::set<ObjectID>> related(const ObjectID& id, std::size_t relationship, Error& error);

    // Writes the changes in one transaction, after checking updated objects against the file
    // under `policy` (resolved values are written back into `changes`). On any failure the
    // transaction is rolled back and the file is as it was.
    Error save(StoreChanges& changes, MergePolicy policy);
    // SQLite's data version: it changes when another connection has written the file, as seen
    // at this connection's latest read. None when it cannot be read.
    std::optional<std::int64_t> dataVersion();

    // Reserves `count` new primary keys of the entity in the file (so that coordinators sharing
    // the file never hand out the same key); the first of them.
    std::optional<std::int64_t> reserveKeys(const EntityDescription& entity, std::int64_t count, Error& error);

private:
    Error layOutOrCheck(std::int64_t keysOnLayOut);
    Error layOut(std::int64_t keysOnLayOut);
    Error writeChanges(StoreChanges& changes, MergePolicy policy);
    Error writeUpdate(StoreChanges::Change& change, MergePolicy policy);
    Error writeRow(const std::string& sql, const ObjectSnapshot& row, bool keyFirst);
    Error writeJoins(const StoreChanges::Change& change);
    Error writeDeletion(const ObjectID& id);
    // Runs a cached statement with the given values bound, to its end.
    Error run(const std::string& sql, const std::vector<Value>& values);

    SQLiteStatement* statement(const std::string& sql, Error& error);
    Error sqlError(StoreError::Code code, const std::string& doing, int resultCode) const;
    ObjectSnapshot readRow(const SQLiteStatement& row, const EntityDescription& entity) const;
    // The key, then the given attributes; the others null.
    ObjectSnapshot readColumns(const SQLiteStatement& row, const EntityDescription& entity,
                               const std::vector<std::size_t>& attributes);
    // Light rows are many and short-lived: their all-null attribute lists are kept between
    // fetches instead of being made and freed for every row.
    std::vector<Value> nullAttributes(const EntityDescription& entity);
    void keepNullAttributes(const EntityDescription& entity, std::vector<ObjectSnapshot>& rows,
                            const std::vector<std::size_t>& attributes);
    std::optional<std::vector<ObjectSnapshot>> fetchChosen(const FetchRequest& request, const FetchSQL& sql,
                                                           const EntityDescription& entity, Error& error);
    // The light rows of a selection by `text` with the first `bindings`; `sortable` falls when a
    // value of the `sortColumns` (positions among the light columns) is stored unlike its attribute.
    std::optional<std::vector<ObjectSnapshot>> readCandidates(const std::string& text, const FetchSQL& sql,
                                                              std::size_t bindings, const EntityDescription& entity,
                                                              const std::vector<std::size_t>& sortColumns,
                                                              bool& sortable, Error& error);

    std::filesystem::path path_;
    const ManagedObjectModel& model_;
    StoreSchema schema_;
    std::unique_ptr<SQLiteDatabase> db_;
    std::map<std::string, SQLiteStatement, std::less<>> statements_;
    std::vector<std::vector<std::vector<Value>>> spareAttributes_;  // by entity index
    bool laidOut_ = false;
};

}  // namespace pf
