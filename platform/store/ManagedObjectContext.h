#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Notification.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/MergePolicy.h"
#include "platform/store/StoreChanges.h"

namespace pf {

class DispatchQueue;
class ManagedObjectModel;
class PersistentStoreCoordinator;

// A scratch pad of objects over a coordinator (a root context) or over a parent context.
// A private-queue context runs its work on its own serial queue, a main-queue context on the
// main run loop; everything except `perform`, `performAndWait` and the set-up calls is to be
// used on that queue. Changes travel up only by saving: a child's save moves them into the
// parent, a root's save writes them to the file in one transaction. Other contexts catch up by
// merging the did-save notice. There is no row cache: what a context has not loaded it reads
// from its parent or the file, so fetched data is never staler than the last save.
class ManagedObjectContext : public std::enable_shared_from_this<ManagedObjectContext> {
public:
    enum class ConcurrencyType { PrivateQueue, MainQueue };

    // Posted by a context, as sender, after each save that had changes, on its queue. The keys
    // hold arrays of the saved objects (pf::Value objects); a key without objects is left out.
    static constexpr const char* kDidSaveNotification = "PFManagedObjectContextDidSaveNotification";
    static constexpr const char* kInsertedObjectsKey = "inserted";
    static constexpr const char* kUpdatedObjectsKey = "updated";
    static constexpr const char* kDeletedObjectsKey = "deleted";

    static std::shared_ptr<ManagedObjectContext> create(ConcurrencyType type);
    ~ManagedObjectContext();
    ManagedObjectContext(const ManagedObjectContext&) = delete;
    ManagedObjectContext& operator=(const ManagedObjectContext&) = delete;

    ConcurrencyType concurrencyType() const { return type_; }
    // Queues `work` on the context's queue; an exception escaping it is logged.
    void perform(std::function<void()> work);
    // Runs `work` on the context's queue and waits (at once when already on it); an exception
    // is rethrown to the caller.
    void performAndWait(const std::function<void()>& work);

    // Set-up, before use: a root context has a coordinator, a child a parent (and reaches the
    // parent's coordinator through it).
    void setPersistentStoreCoordinator(std::shared_ptr<PersistentStoreCoordinator> coordinator);
    const std::shared_ptr<PersistentStoreCoordinator>& persistentStoreCoordinator() const { return coordinator_; }
    void setParentContext(std::shared_ptr<ManagedObjectContext> parent);
    const std::shared_ptr<ManagedObjectContext>& parentContext() const { return parent_; }
    // How this context's saves meet changes made meanwhile; MergePolicy::Error by default.
    MergePolicy mergePolicy() const { return mergePolicy_; }
    void setMergePolicy(MergePolicy policy) { mergePolicy_ = policy; }

    // A new object with a permanent identifier; throws pf::Exception for an unknown entity or
    // when the coordinator has no store.
    std::shared_ptr<ManagedObject> insertNewObject(std::string_view entityName);
    template <class T>
    std::shared_ptr<T> insertNewObject(std::string_view entityName) {
        return std::dynamic_pointer_cast<T>(insertNewObject(entityName));
    }
    // Marks the object deleted and applies the delete rules of its relationships at once.
    void deleteObject(const std::shared_ptr<ManagedObject>& object);

    // The matching objects as this context sees them: the parent's or the file's, with this
    // context's unsaved insertions, changes and deletions taken into account.
    std::optional<ManagedObjectList> fetch(const FetchRequest& request, Error* error = nullptr);
    std::optional<std::size_t> count(const FetchRequest& request, Error* error = nullptr);

    // Pushes the changes one level up; on failure nothing changes anywhere and the context
    // keeps its changes.
    Error save();
    bool hasChanges() const { return !inserted_.empty() || !updated_.empty() || !deleted_.empty(); }
    ManagedObjectList insertedObjects() const;
    ManagedObjectList updatedObjects() const;
    ManagedObjectList deletedObjects() const;

    // Without `mergeChanges` the object drops its unsaved changes and becomes an unloaded stub;
    // with it an object with changes reads the newer stored values under its own changes.
    void refreshObject(const std::shared_ptr<ManagedObject>& object, bool mergeChanges);
    // Catches up with another context's save: objects deleted there go, objects updated there
    // are read again on next access. The notice's objects are only identified, never read, so
    // a notice of a context on another queue is merged safely.
    void mergeChangesFromContextDidSave(const Notification& notification);
    // The object of that identifier as this context sees it: the one it holds, else a stub read on
    // first access (which reads as empty when nothing is stored under the identifier).
    std::shared_ptr<ManagedObject> objectWithID(const ObjectID& id);

    // A number that changes whenever a fetch of this context could answer differently: at every
    // insertion, deletion, change, refresh, merge and save here or in the levels above, and once
    // a read has found the file written by another connection. Readable from any thread; equal
    // numbers mean nothing that a fetch sees has changed meanwhile.
    std::uint64_t changeGeneration() const;

private:
    friend class ManagedObject;
    using ObjectMap = std::map<ObjectID, std::shared_ptr<ManagedObject>>;

    explicit ManagedObjectContext(ConcurrencyType type);

    const ManagedObjectModel& model() const;
    std::shared_ptr<ManagedObject> registered(const ObjectID& id) const;
    // Registers a new object of `id`: a stub, or loaded with `row` when given.
    std::shared_ptr<ManagedObject> makeObject(const ObjectID& id, ObjectSnapshot* row = nullptr);
    std::shared_ptr<ManagedObject> materialize(ObjectSnapshot&& row, bool refresh);
    void requireOwn(const ManagedObject& object) const;

    // Object state.
    void fulfilFault(ManagedObject& object);
    void applySnapshot(ManagedObject& object, ObjectSnapshot&& row);
    void refreshWith(ManagedObject& object, const ObjectSnapshot& row);
    void turnIntoFault(ManagedObject& object);
    void detach(ManagedObject& object);
    void markChanged(ManagedObject& object);
    void clearChanges(ManagedObject& object);
    void setAttribute(ManagedObject& object, std::size_t index, Value value);
    static ObjectSnapshot snapshotOf(const ManagedObject& object);

    // Relationships; setting one side keeps the inverse in step.
    std::shared_ptr<ManagedObject> relatedObject(ManagedObject& object, std::size_t index);
    ManagedObjectList relatedObjects(ManagedObject& object, std::size_t index);
    void setRelatedObject(ManagedObject& object, std::size_t index, const std::shared_ptr<ManagedObject>& target);
    void addRelatedObject(ManagedObject& object, std::size_t index, const std::shared_ptr<ManagedObject>& target);
    void removeRelatedObject(ManagedObject& object, std::size_t index, const std::shared_ptr<ManagedObject>& target);
    std::set<ObjectID>& loadedToMany(ManagedObject& object, std::size_t index);
    void link(ManagedObject& a, std::size_t index, const ObjectID& b);
    void unlink(ManagedObject& a, std::size_t index, const ObjectID& b);
    void attachSide(ManagedObject& a, std::size_t index, const ObjectID& b);
    void detachSide(ManagedObject& a, std::size_t index, const ObjectID& b);
    std::optional<std::size_t> inverseIndex(const EntityDescription& entity, std::size_t index) const;
    void applyDeleteRules(ManagedObject& object);

    // What this context shows a child (runs on this context's queue).
    std::optional<std::vector<ObjectSnapshot>> viewFetch(const FetchRequest& request, bool ownValues, Error& error);
    std::optional<std::size_t> viewCount(const FetchRequest& request, Error& error);
    std::optional<ObjectSnapshot> viewSnapshot(const ObjectID& id, Error& error);
    std::optional<std::set<ObjectID>> viewRelated(const ObjectID& id, std::size_t index, Error& error);
    Error applyChildChanges(StoreChanges& changes, MergePolicy policy);
    // `read`: the rows read from the level above for objects this context had not loaded.
    Error checkChildChanges(StoreChanges& changes, MergePolicy policy, std::map<ObjectID, ObjectSnapshot>& read);
    bool hasPendingChanges(const EntityDescription& entity) const;
    bool holdsLoadedObjects(const EntityDescription& entity);

    // The level above: the parent on its queue, or the coordinator.
    std::optional<std::vector<ObjectSnapshot>> sourceFetch(const FetchRequest& request, Error& error);
    std::optional<std::size_t> sourceCount(const FetchRequest& request, Error& error);
    std::optional<ObjectSnapshot> sourceSnapshot(const ObjectID& id, Error& error);
    std::optional<std::set<ObjectID>> sourceRelated(const ObjectID& id, std::size_t index, Error& error);

    StoreChanges collectChanges() const;
    void didSave(const StoreChanges& changes);

    const ConcurrencyType type_;
    std::shared_ptr<DispatchQueue> ownQueue_;
    DispatchQueue* queue_;
    std::shared_ptr<PersistentStoreCoordinator> coordinator_;
    std::shared_ptr<const ManagedObjectModel> model_;
    std::shared_ptr<ManagedObjectContext> parent_;
    MergePolicy mergePolicy_ = MergePolicy::Error;
    std::atomic<std::uint64_t> generation_{0};

    // Every object this context holds, weakly; objects with changes are also held strongly.
    std::map<ObjectID, std::weak_ptr<ManagedObject>> registry_;
    std::size_t pruneAt_ = 0;
    ObjectMap inserted_;
    ObjectMap updated_;
    ObjectMap deleted_;
};

}  // namespace pf
