/*
 * Puts one mutex around one SQLite connection, so contexts on different queues take turns. Each
 * public or context-facing call locks, checks that a store is open and hands the work to it. The
 * lock is not recursive, so code holding it must not call another locking method. Object keys come
 * from in-memory blocks refilled from the file, and a generation counter tells readers when what
 * they have read may be out of date.
 */
#include "platform/store/PersistentStoreCoordinator.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/FileManager.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/SQLiteStore.h"
#include "platform/store/StoreError.h"

namespace pf {

namespace {

// Keys are reserved in the file in blocks, so an import of many objects writes the counter
// rarely; unused keys of a block are simply never used.
constexpr std::int64_t kKeyBlockSize = 1000;

// One file however its path is spelt ("dir/./x", a link to it), so that the open store is
// closed before its file goes.
bool samePlace(const std::filesystem::path& a, const std::filesystem::path& b) {
    // The file-system comparison follows links but fails when a path does not exist; the lexical
    // one then still matches "dir/./x" with "dir/x", though it resolves no links.
    std::error_code error;
    if (std::filesystem::equivalent(a, b, error)) return true;
    return a.lexically_normal() == b.lexically_normal();
}

Error noStore() { return StoreError::make(StoreError::kNoStore, "the coordinator has no store"); }

}  // namespace

PersistentStoreCoordinator::PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model)
    : model_(std::move(model)) {
    if (!model_) throw Exception("InvalidArgumentException", "a coordinator needs a model");
    model_->validate();
}

// Defined here because destroying the unique_ptr needs the complete SQLiteStore, which the header
// only declares. Members go in reverse order, so the store is closed before this reference to its
// model is dropped.
PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

Error PersistentStoreCoordinator::addSQLiteStore(const std::filesystem::path& path, const StoreOptions& options) {
    std::lock_guard lock(mutex_);
    if (store_) return StoreError::make(StoreError::kOpenFailed, "the coordinator has a store already");
    Error error;
    store_ = SQLiteStore::open(path, *model_, options, kKeyBlockSize, error);
    // A file laid out just now holds the first block of every entity's keys for this coordinator.
    const bool reserved = store_ && store_->laidOut();
    // Replaces blocks left from an earlier store, whose keys mean nothing in this file. An empty
    // block has next equal to end, which makes the first insert reserve; a reserved one hands out
    // 1 to 1000, with 1001 as its exclusive end.
    keys_.assign(model_->entities().size(), reserved ? KeyBlock{1, 1 + kKeyBlockSize} : KeyBlock{});
    return error;
}

Error PersistentStoreCoordinator::destroySQLiteStore(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    if (store_ && samePlace(store_->path(), path)) store_.reset();
    FileManager& files = FileManager::defaultManager();
    // These go even when the main file is missing: SQLite could otherwise apply a leftover journal
    // to a new database made at the same path.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::filesystem::path companion = path.string() + suffix;
        if (files.fileExists(companion)) files.removeItem(companion);
    }
    if (!files.fileExists(path)) return {};
    return files.removeItem(path);
}

bool PersistentStoreCoordinator::hasStore() const {
    std::lock_guard lock(mutex_);
    return store_ != nullptr;
}

ObjectID PersistentStoreCoordinator::newObjectID(const EntityDescription& entity) {
    std::lock_guard lock(mutex_);
    if (!store_) throw Exception("StoreException", "cannot insert " + entity.name() + ": the coordinator has no store");
    KeyBlock& block = keys_.at(entity.index());
    // Used up or never filled. The reservation is taken from the file first, so a failure throws
    // with the block unchanged and the next insert tries again. A first key of 2001 gives 2001 to
    // 3000.
    if (block.next >= block.end) {
        Error error;
        std::optional<std::int64_t> first = store_->reserveKeys(entity, kKeyBlockSize, error);
        if (!first) throw Exception("StoreException", "cannot insert " + entity.name() + ": " + error.localizedDescription());
        block = KeyBlock{*first, *first + kKeyBlockSize};
    }
    return ObjectID{&entity, block.next++};
}

std::optional<std::vector<ObjectSnapshot>> PersistentStoreCoordinator::fetch(const FetchRequest& request, Error& error) {
    std::lock_guard lock(mutex_);
    if (!store_) {
        error = noStore();
        return std::nullopt;
    }
    return store_->fetch(request, error);
}

std::optional<std::size_t> PersistentStoreCoordinator::count(const FetchRequest& request, Error& error) {
    std::lock_guard lock(mutex_);
    if (!store_) {
        error = noStore();
        return std::nullopt;
    }
    return store_->count(request, error);
}

std::optional<ObjectSnapshot> PersistentStoreCoordinator::snapshot(const ObjectID& id, Error& error) {
    std::lock_guard lock(mutex_);
    if (!store_) {
        error = noStore();
        return std::nullopt;
    }
    return store_->snapshot(id, error);
}

std::optional<std::set<ObjectID>> PersistentStoreCoordinator::related(const ObjectID& id, std::size_t relationship,
                                                                     Error& error) {
    std::lock_guard lock(mutex_);
    if (!store_) {
        error = noStore();
        return std::nullopt;
    }
    return store_->related(id, relationship, error);
}

Error PersistentStoreCoordinator::save(StoreChanges& changes, MergePolicy policy) {
    std::lock_guard lock(mutex_);
    if (!store_) return noStore();
    Error error = store_->save(changes, policy);
    // A failed save leaves the number alone, so readers keep what they have.
    if (!error) ++generation_;
    return error;
}

std::uint64_t PersistentStoreCoordinator::generation() {
    std::lock_guard lock(mutex_);
    // Without a readable version every call counts up, so no reader can take its data for current.
    // With one, only a difference counts: reading 7, 7, 8 from a fresh counter gives 1, 1, 2.
    const std::optional<std::int64_t> version = store_ ? store_->dataVersion() : std::nullopt;
    // A store opened, closed or written by another connection: all the same to a reader.
    if (version != fileVersion_ || !version) {
        fileVersion_ = version;
        ++generation_;
    }
    return generation_;
}

}  // namespace pf
