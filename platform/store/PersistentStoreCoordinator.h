#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/store/MergePolicy.h"
#include "platform/store/ObjectSnapshot.h"
#include "platform/store/StoreChanges.h"
#include "platform/store/StoreOptions.h"

namespace pf {

class EntityDescription;
class FetchRequest;
class ManagedObjectModel;
class SQLiteStore;

// Joins a model to one SQLite file. Contexts on any queue reach the file through it; it
// serialises their use of the one connection. There is no migration: a file made for another
// model is refused (StoreError::kIncompatibleModel) and the caller decides, typically to
// destroy the file and add the store again.
class PersistentStoreCoordinator {
public:
    // Checks the model (pf::Exception when it is inconsistent) and keeps it unchanged.
    explicit PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model);
    ~PersistentStoreCoordinator();
    PersistentStoreCoordinator(const PersistentStoreCoordinator&) = delete;
    PersistentStoreCoordinator& operator=(const PersistentStoreCoordinator&) = delete;

    const std::shared_ptr<const ManagedObjectModel>& managedObjectModel() const { return model_; }

    // Opens (or creates) the store file. A damaged file or one that is no SQLite database gives
    // StoreError::kOpenFailed, one made for another model kIncompatibleModel; the file is left
    // alone either way.
    Error addSQLiteStore(const std::filesystem::path& path, const StoreOptions& options = {});
    // Closes the store when it is this one, then removes the file and its journals. A missing
    // file counts as removed.
    Error destroySQLiteStore(const std::filesystem::path& path);
    bool hasStore() const;
    // Changes at every write through this coordinator and when a read through it has found
    // the file written by another connection since the last call; never goes back.
    std::uint64_t generation();

private:
    friend class ManagedObjectContext;

    // Throws pf::Exception without a store: inserting needs one.
    ObjectID newObjectID(const EntityDescription& entity);
    std::optional<std::vector<ObjectSnapshot>> fetch(const FetchRequest& request, Error& error);
    std::optional<std::size_t> count(const FetchRequest& request, Error& error);
    std::optional<ObjectSnapshot> snapshot(const ObjectID& id, Error& error);
    std::optional<std::set<ObjectID>> related(const ObjectID& id, std::size_t relationship, Error& error);
    Error save(StoreChanges& changes, MergePolicy policy);

    struct KeyBlock {
        std::int64_t next = 0;
        std::int64_t end = 0;
    };

    std::shared_ptr<const ManagedObjectModel> model_;
    mutable std::mutex mutex_;
    std::unique_ptr<SQLiteStore> store_;
    std::vector<KeyBlock> keys_;  // per entity index
    std::uint64_t generation_ = 0;
    std::optional<std::int64_t> fileVersion_;
};

}  // namespace pf
