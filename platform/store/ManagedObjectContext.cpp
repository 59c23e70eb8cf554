/*
 * Holds the working copies of store objects and tracks their changes between the code that uses
 * them and the level above, which is a parent context or the coordinator. Reads climb through the
 * source functions, and a parent answers with its own view, so unsaved changes at that level show
 * through. The registry refers to objects weakly and gives one object per identifier, while the
 * inserted, updated and deleted maps own theirs until a save. save collects these maps into one
 * StoreChanges, passes it up, and resets the tracking when the level above has accepted it. A
 * notification then lets other contexts merge the result.
 */
#include "platform/store/ManagedObjectContext.h"

#include <exception>
#include <limits>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/store/ConflictResolver.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreError.h"

namespace pf {

namespace {

// The registry drops the entries of released objects once it has grown this much.
constexpr std::size_t kMinimumPruneSize = 64;

Error noStore() { return StoreError::make(StoreError::kNoStore, "the context has neither a parent nor a coordinator"); }

// Reads for example as "Note 7 was removed meanwhile".
Error conflict(const ObjectID& id, const char* what) {
    return StoreError::make(StoreError::kMergeConflict,
                            id.entity->name() + " " + std::to_string(id.primaryKey) + " was " + what + " meanwhile");
}

// The entries of one entity in a map keyed by object identifier.
template <class Map>
auto entityRange(Map& map, const EntityDescription& entity) {
    // This needs identifiers to sort by entity first and by key second, so that the entries of one
    // entity form a single run between the smallest and the largest key.
    auto first = map.lower_bound(ObjectID{&entity, std::numeric_limits<std::int64_t>::min()});
    auto last = map.upper_bound(ObjectID{&entity, std::numeric_limits<std::int64_t>::max()});
    return std::make_pair(first, last);
}

ManagedObjectList listOf(const std::map<ObjectID, std::shared_ptr<ManagedObject>>& map) {
    ManagedObjectList list;
    list.reserve(map.size());
    for (const auto& [id, object] : map) list.push_back(object);
    return list;
}

Array arrayOf(const ManagedObjectList& objects) {
    Array array;
    array.reserve(objects.size());
    for (const auto& object : objects) array.emplace_back(object);
    return array;
}

// Takes identifiers and not the objects, which belong to the context that saved. A missing key
// gives an empty list, as didSave leaves out the keys it has nothing for. Deleted objects still
// answer here, because detach keeps their identifier.
std::vector<ObjectID> idsIn(const Dictionary& info, const char* key) {
    std::vector<ObjectID> ids;
    const Value* list = find(info, key);
    if (!list || !list->array()) return ids;
    for (const Value& element : *list->array()) {
        if (auto object = element.objectAs<ManagedObject>()) ids.push_back(object->objectID());
    }
    return ids;
}

}  // namespace

// ---- Set-up and queue --------------------------------------------------------------------

std::shared_ptr<ManagedObjectContext> ManagedObjectContext::create(ConcurrencyType type) {
    // The local subclass gives make_shared a public constructor to call. The context has to be
    // owned by a shared_ptr, since perform calls shared_from_this and makeObject hands out
    // weak_from_this.
    struct Made : ManagedObjectContext {
        explicit Made(ConcurrencyType t) : ManagedObjectContext(t) {}
    };
    return std::make_shared<Made>(type);
}

// queue_ is worked out from ownQueue_, so ownQueue_ must be declared before it in the class. A
// type other than PrivateQueue runs on the main queue.
ManagedObjectContext::ManagedObjectContext(ConcurrencyType type)
    : type_(type),
      ownQueue_(type == ConcurrencyType::PrivateQueue ? DispatchQueue::serial("pf.store.context") : nullptr),
      queue_(ownQueue_ ? ownQueue_.get() : &DispatchQueue::main()) {}

ManagedObjectContext::~ManagedObjectContext() = default;

// The closure holds the context, so it lives until the work has run. The caller has moved on by
// then and can't receive an exception, so it is logged.
void ManagedObjectContext::perform(std::function<void()> work) {
    queue_->async([self = shared_from_this(), work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& e) {
            Log::write(std::string("an exception escaped work on a store context: ") + e.what());
        }
    });
}

// An exception thrown by the work is carried over from the queue and thrown again in the caller.
// Capturing by reference is fine because sync returns after the work is done.
void ManagedObjectContext::performAndWait(const std::function<void()>& work) {
    std::exception_ptr failure;
    queue_->sync([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    if (failure) std::rethrow_exception(failure);
}

void ManagedObjectContext::setPersistentStoreCoordinator(std::shared_ptr<PersistentStoreCoordinator> coordinator) {
    coordinator_ = std::move(coordinator);
    model_ = coordinator_ ? coordinator_->managedObjectModel() : nullptr;
    // A context has one level above it. The source functions ask a parent first, so a parent left
    // in place would hide the new coordinator.
    parent_ = nullptr;
}

void ManagedObjectContext::setParentContext(std::shared_ptr<ManagedObjectContext> parent) {
    parent_ = std::move(parent);
    // The coordinator is copied at this moment, so the parent needs its own set beforehand; a
    // later change to the parent's does not reach this context. The child keeps it for the model
    // and for new identifiers, while reads and saves go to the parent.
    coordinator_ = parent_ ? parent_->coordinator_ : nullptr;
    model_ = coordinator_ ? coordinator_->managedObjectModel() : nullptr;
}

const ManagedObjectModel& ManagedObjectContext::model() const {
    if (!model_) throw Exception("StoreException", "the context has no coordinator");
    return *model_;
}

// ---- Objects -----------------------------------------------------------------------------

std::shared_ptr<ManagedObject> ManagedObjectContext::registered(const ObjectID& id) const {
    // Null both for an identifier never seen and for one whose object has been released.
    auto it = registry_.find(id);
    return it == registry_.end() ? nullptr : it->second.lock();
}

// Replaces an existing entry without looking, so a caller that may meet a known identifier asks
// registered first. With a row the object comes back loaded and the row's contents are moved out;
// without one it is a stub.
std::shared_ptr<ManagedObject> ManagedObjectContext::makeObject(const ObjectID& id, ObjectSnapshot* row) {
    std::shared_ptr<ManagedObject> object = id.entity->makeObject();
    object->attach(model_, id, weak_from_this(), row != nullptr);
    // Setting the next sweep at twice the surviving entries keeps sweeps rare as the registry
    // grows: after 100 survivors it comes at 200, after 10 at the minimum of 64.
    if (registry_.size() >= pruneAt_) {
        std::erase_if(registry_, [](const auto& entry) { return entry.second.expired(); });
        pruneAt_ = std::max(kMinimumPruneSize, 2 * registry_.size());
    }
    registry_.insert_or_assign(id, object);
    if (row) applySnapshot(*object, std::move(*row));
    return object;
}

// The level above is not asked whether the row exists. A stub for a missing row is found out at
// its first load, in fulfilFault.
std::shared_ptr<ManagedObject> ManagedObjectContext::objectWithID(const ObjectID& id) {
    if (auto object = registered(id)) return object;
    return makeObject(id);
}

// Turns a fetched row into this context's object for it. A stub is filled, and an unknown
// identifier gets a new object. An object already loaded keeps its values unless a refresh is
// asked for and it has no unsaved changes.
std::shared_ptr<ManagedObject> ManagedObjectContext::materialize(ObjectSnapshot&& row, bool refresh) {
    if (auto object = registered(row.id)) {
        if (!object->loaded_) {
            applySnapshot(*object, std::move(row));
            object->awakeFromFetch();
        } else if (refresh && !object->hasChanges()) {
            refreshWith(*object, row);
        }
        return object;
    }
    // A copy, since the row is handed over to be emptied.
    const ObjectID id = row.id;
    std::shared_ptr<ManagedObject> object = makeObject(id, &row);
    object->awakeFromFetch();
    return object;
}

void ManagedObjectContext::requireOwn(const ManagedObject& object) const {
    if (object.context_.lock().get() != this || object.detached_) {
        throw Exception("InvalidArgumentException", object.description() + " does not belong to this context");
    }
}

// The key comes from the coordinator straight away, even in a child context, so the object keeps
// the same identifier as it is saved from level to level.
std::shared_ptr<ManagedObject> ManagedObjectContext::insertNewObject(std::string_view entityName) {
    const EntityDescription& entity = model().requireEntity(entityName);
    std::shared_ptr<ManagedObject> object = makeObject(coordinator_->newObjectID(entity));
    // There is no row to read yet. Left as a stub, the object would be looked up above on first
    // access, not found, and detached.
    object->loaded_ = true;
    object->inserted_ = true;
    // A new object has no members above, so its sets start empty and loaded instead of waiting for
    // a read.
    for (std::size_t i = 0; i < entity.relationships().size(); ++i) {
        if (entity.relationships()[i].toMany) object->toMany_[i].emplace();
    }
    // Entered before the hook runs, and with inserted_ set, so that values set in awakeFromInsert
    // don't also put the object among the updated ones.
    inserted_.emplace(object->id_, object);
    ++generation_;
    object->awakeFromInsert();
    return object;
}

// Adds up the counts of this level and those above it, so a change at one of them shows in the
// sum: 3 here, 5 in the parent and 10 in the coordinator give 18.
std::uint64_t ManagedObjectContext::changeGeneration() const {
    const std::uint64_t above = parent_ ? parent_->changeGeneration() : coordinator_ ? coordinator_->generation() : 0;
    return generation_.load() + above;
}

void ManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object) {
    // Deleting twice is a no-op, which is also what ends a cascade that comes back to an object it
    // started from.
    if (!object || object->deleted_ || object->detached_) return;
    requireOwn(*object);
    ++generation_;
    // The hook still sees the object undeleted, with its values and links in place.
    object->prepareForDeletion();
    const bool wasInserted = object->inserted_;
    // Set before the rules run, for the early return above to stop a cycle: A cascades to B, B
    // cascades back to A, and that second call returns at once.
    object->deleted_ = true;
    // An object belongs to one of the three maps at most, so that a save doesn't send it both as
    // updated and as deleted.
    updated_.erase(object->id_);
    if (wasInserted) {
        inserted_.erase(object->id_);
    } else {
        deleted_.emplace(object->id_, object);
    }
    // The rules read the object's relationships, and detach clears them, so the detach has to come
    // second.
    applyDeleteRules(*object);
    if (wasInserted) detach(*object);  // never stored: it simply goes
}

void ManagedObjectContext::applyDeleteRules(ManagedObject& object) {
    const auto& relationships = object.entity().relationships();
    for (std::size_t i = 0; i < relationships.size(); ++i) {
        std::vector<ObjectID> targets;
        if (relationships[i].toMany) {
            const std::set<ObjectID>& members = loadedToMany(object, i);
            // Copied, because the loop below may change the set it came from: deleting a member
            // takes that member out of this object's set through the inverse.
            targets.assign(members.begin(), members.end());
        } else {
            // A stub's to-one slots are empty until it is loaded. If the load fails the object is
            // detached and has no targets.
            fulfilFault(object);
            if (object.toOne_[i]) targets.push_back(*object.toOne_[i]);
        }
        const std::optional<std::size_t> inverse = inverseIndex(object.entity(), i);
        for (const ObjectID& id : targets) {
            std::shared_ptr<ManagedObject> target = objectWithID(id);
            if (relationships[i].deleteRule == DeleteRule::Cascade) {
                deleteObject(target);
            } else if (inverse) {
                // For the other delete rules, just the target's side is cleared. Without an
                // inverse the target holds nothing that refers back.
                detachSide(*target, *inverse, object.id_);
            }
        }
    }
}

ManagedObjectList ManagedObjectContext::insertedObjects() const { return listOf(inserted_); }
ManagedObjectList ManagedObjectContext::updatedObjects() const { return listOf(updated_); }
ManagedObjectList ManagedObjectContext::deletedObjects() const { return listOf(deleted_); }

// ---- Object state ------------------------------------------------------------------------

ObjectSnapshot ManagedObjectContext::snapshotOf(const ManagedObject& object) {
    // To-many sets are not part of a snapshot; they travel separately in StoreChanges or through
    // viewRelated.
    return ObjectSnapshot{object.id_, object.values_, object.toOne_};
}

// Afterwards the object is either loaded or detached, which is why callers test detached_ before
// they go on to change it.
void ManagedObjectContext::fulfilFault(ManagedObject& object) {
    if (object.loaded_ || object.detached_) return;
    Error error;
    std::optional<ObjectSnapshot> row = sourceSnapshot(object.id_, error);
    if (!row) {
        // The stored object has gone (or cannot be read): the stub reads as null from now on.
        Log::write(object.description() + " could not be loaded" + (error ? ": " + error.localizedDescription() : ""));
        detach(object);
        return;
    }
    applySnapshot(object, std::move(*row));
    // Called last, so that the hook finds the values in place and its own reads don't start
    // another load.
    object.awakeFromFetch();
}

// The row becomes both the current and the committed state. The committed side is copied first, as
// the moves then empty the row. To-many sets are dropped and read again when next used.
void ManagedObjectContext::applySnapshot(ManagedObject& object, ObjectSnapshot&& row) {
    object.committed_ = row.attributes;
    object.values_ = std::move(row.attributes);
    object.committedToOne_ = row.relationships;
    object.toOne_ = std::move(row.relationships);
    for (auto& members : object.toMany_) members.reset();
    object.loaded_ = true;
}

// Moves the committed state to the row while unsaved edits stay on top. If a title was "a", is
// edited here to "b" and the row says "c", the committed title becomes "c" and the shown one stays
// "b". Unedited attributes take the row's value.
void ManagedObjectContext::refreshWith(ManagedObject& object, const ObjectSnapshot& row) {
    object.committed_ = row.attributes;
    object.committedToOne_ = row.relationships;
    for (std::size_t i = 0; i < object.values_.size(); ++i) {
        if (!object.changedAttributes_[i]) object.values_[i] = row.attributes[i];
    }
    for (std::size_t i = 0; i < object.toOne_.size(); ++i) {
        // An edited relationship keeps its target and its set. For the others the set is dropped,
        // as the row doesn't carry its members.
        if (object.changedRelationships_[i]) continue;
        object.toOne_[i] = row.relationships[i];
        object.toMany_[i].reset();
    }
}

void ManagedObjectContext::turnIntoFault(ManagedObject& object) {
    // An inserted object has no row above to load again, so emptying it would lose its values.
    if (!object.loaded_ || object.inserted_) return;
    object.willTurnIntoFault();
    // Unsaved edits are given up here, and the object leaves the updated map.
    clearChanges(object);
    object.values_.assign(object.values_.size(), Value());
    object.toOne_.assign(object.toOne_.size(), std::nullopt);
    for (auto& members : object.toMany_) members.reset();
    object.loaded_ = false;
    object.didTurnIntoFault();
}

// Cuts the object off from the context for good; asking for the same identifier later makes a new
// stub. The maps may have held the last owning reference, so the caller must hold one. The
// identifier stays, for descriptions and save notifications.
void ManagedObjectContext::detach(ManagedObject& object) {
    const bool wasLoaded = object.loaded_;
    // The hooks run in pairs, and just for an object that had values to lose; a stub passes
    // through without them.
    if (wasLoaded) object.willTurnIntoFault();
    inserted_.erase(object.id_);
    updated_.erase(object.id_);
    deleted_.erase(object.id_);
    registry_.erase(object.id_);
    clearChanges(object);
    object.values_.assign(object.values_.size(), Value());
    object.toOne_.assign(object.toOne_.size(), std::nullopt);
    for (auto& members : object.toMany_) members.reset();
    object.loaded_ = false;
    object.inserted_ = false;
    object.deleted_ = false;
    object.detached_ = true;
    if (wasLoaded) object.didTurnIntoFault();
}

void ManagedObjectContext::markChanged(ManagedObject& object) {
    ++generation_;
    // Inserted objects are saved whole and deleted ones by identifier, so neither needs an entry
    // among the updated ones. The generation rises for them all the same.
    if (object.inserted_ || object.deleted_ || object.detached_) return;
    object.changed_ = true;
    // The map owns the object, which keeps an edited one alive until it is saved even if the
    // caller lets go of it.
    updated_.emplace(object.id_, object.shared_from_this());
}

void ManagedObjectContext::clearChanges(ManagedObject& object) {
    object.changed_ = false;
    object.changedAttributes_.assign(object.changedAttributes_.size(), false);
    object.changedRelationships_.assign(object.changedRelationships_.size(), false);
    // This may drop the last owning reference, so a caller that goes on using the object needs a
    // shared_ptr of its own.
    updated_.erase(object.id_);
}

void ManagedObjectContext::setAttribute(ManagedObject& object, std::size_t index, Value value) {
    // Loading comes first: otherwise a later load would overwrite the new value, and the
    // comparison below would be against a stub's nulls.
    fulfilFault(object);
    // Setting an equal value marks nothing. Going from "a" to "b" and back to "a" does stay
    // marked, because the comparison is with the current value and not the committed one.
    if (object.detached_ || object.values_[index] == value) return;
    object.values_[index] = std::move(value);
    object.changedAttributes_[index] = true;
    markChanged(object);
}

void ManagedObjectContext::refreshObject(const std::shared_ptr<ManagedObject>& object, bool mergeChanges) {
    if (!object || object->inserted_ || object->deleted_ || object->detached_) return;
    requireOwn(*object);
    ++generation_;
    // With no edits to keep, becoming a stub is enough, and the values are read again when needed.
    if (!mergeChanges || !object->changed_) {
        turnIntoFault(*object);
        return;
    }
    Error error;
    // If the row can't be read, the object keeps the state it has.
    if (std::optional<ObjectSnapshot> row = sourceSnapshot(object->id_, error)) refreshWith(*object, *row);
}

// ---- Relationships -----------------------------------------------------------------------

std::optional<std::size_t> ManagedObjectContext::inverseIndex(const EntityDescription& entity, std::size_t index) const {
    // The result is an index into the destination entity's relationships, so it goes with the
    // target object and not with the one asked about. None means the relationship has no inverse.
    const RelationshipDescription& r = entity.relationships()[index];
    if (!model().inverse(entity, r)) return std::nullopt;
    return model().requireEntity(r.destinationEntity).relationshipIndex(r.inverseName);
}

// The reference points into the object, so it holds until the slot is reset, as a refresh or a
// detach does. A failed read is logged and kept as an empty set, so it isn't tried again before
// such a reset.
std::set<ObjectID>& ManagedObjectContext::loadedToMany(ManagedObject& object, std::size_t index) {
    std::optional<std::set<ObjectID>>& members = object.toMany_[index];
    if (members) return *members;
    Error error;
    // Inserted and detached objects have no members above to ask for.
    std::optional<std::set<ObjectID>> loaded = object.inserted_ || object.detached_
                                                   ? std::set<ObjectID>{}
                                                   : sourceRelated(object.id_, index, error);
    if (!loaded) Log::write(object.description() + " could not load a relationship: " + error.localizedDescription());
    members = loaded.value_or(std::set<ObjectID>{});
    return *members;
}

std::shared_ptr<ManagedObject> ManagedObjectContext::relatedObject(ManagedObject& object, std::size_t index) {
    if (object.entity().relationships()[index].toMany) {
        throw Exception("InvalidArgumentException", object.entity().relationships()[index].name + " is to-many");
    }
    // The slot of a stub is empty, so without the load a linked object would seem to have no
    // target.
    fulfilFault(object);
    const std::optional<ObjectID>& target = object.toOne_[index];
    return target ? objectWithID(*target) : nullptr;
}

ManagedObjectList ManagedObjectContext::relatedObjects(ManagedObject& object, std::size_t index) {
    if (!object.entity().relationships()[index].toMany) {
        throw Exception("InvalidArgumentException", object.entity().relationships()[index].name + " is to-one");
    }
    ManagedObjectList list;
    // Listing the members doesn't load them; those not yet known here come back as stubs.
    for (const ObjectID& id : loadedToMany(object, index)) list.push_back(objectWithID(id));
    return list;
}

void ManagedObjectContext::setRelatedObject(ManagedObject& object, std::size_t index,
                                            const std::shared_ptr<ManagedObject>& target) {
    if (object.entity().relationships()[index].toMany) {
        throw Exception("InvalidArgumentException", object.entity().relationships()[index].name + " is to-many");
    }
    // Just the identifier is kept and the other side is looked up in this context, so an object of
    // another context can't be linked.
    if (target) requireOwn(*target);
    fulfilFault(object);
    // A copy, since unlink resets the slot it comes from.
    const std::optional<ObjectID> old = object.toOne_[index];
    const std::optional<ObjectID> wanted = target ? std::optional(target->id_) : std::nullopt;
    if (old == wanted) return;
    // The old partner is released first. A null target stops after this step and leaves the slot
    // empty.
    if (old) unlink(object, index, *old);
    if (wanted) link(object, index, *wanted);
}

void ManagedObjectContext::addRelatedObject(ManagedObject& object, std::size_t index,
                                            const std::shared_ptr<ManagedObject>& target) {
    if (!object.entity().relationships()[index].toMany) {
        throw Exception("InvalidArgumentException", object.entity().relationships()[index].name + " is to-one");
    }
    if (!target) return;
    requireOwn(*target);
    // Adding an existing member changes nothing, as attachSide finds it in the set.
    link(object, index, target->id_);
}

void ManagedObjectContext::removeRelatedObject(ManagedObject& object, std::size_t index,
                                               const std::shared_ptr<ManagedObject>& target) {
    if (!target) return;
    requireOwn(*target);
    // On a to-one relationship this clears the slot if it holds the target and otherwise leaves it
    // alone.
    unlink(object, index, target->id_);
}

// Sets both sides and keeps a to-one side down to one partner. Moving note 5 from folder 1 to
// folder 2 through the note's to-one side takes 5 out of folder 1's set, stores 2 in the note,
// then adds 5 to folder 2's set.
void ManagedObjectContext::link(ManagedObject& a, std::size_t index, const ObjectID& b) {
    const auto& relationships = a.entity().relationships();
    if (!relationships[index].toMany) {
        fulfilFault(a);
        if (auto previous = a.toOne_[index]; previous && *previous != b) unlink(a, index, *previous);
    }
    attachSide(a, index, b);
    const std::optional<std::size_t> inverse = inverseIndex(a.entity(), index);
    if (!inverse) return;
    std::shared_ptr<ManagedObject> target = objectWithID(b);
    // The same move started from folder 2's set: the note's to-one side still holds folder 1, so
    // that pair is unlinked first. Otherwise folder 1 would go on listing a note that points
    // elsewhere.
    if (!target->entity().relationships()[*inverse].toMany) {
        fulfilFault(*target);
        if (auto partner = target->toOne_[*inverse]; partner && *partner != a.id_) unlink(*target, *inverse, *partner);
    }
    attachSide(*target, *inverse, a.id_);
}

void ManagedObjectContext::unlink(ManagedObject& a, std::size_t index, const ObjectID& b) {
    detachSide(a, index, b);
    if (const std::optional<std::size_t> inverse = inverseIndex(a.entity(), index)) {
        // The shared_ptr from objectWithID lasts to the end of this statement, and markChanged
        // takes ownership of the object if its side changed.
        detachSide(*objectWithID(b), *inverse, a.id_);
    }
}

// Changes one side alone; link calls it for each end. An end that already holds b is left
// unmarked, so linking the same pair again causes no save.
void ManagedObjectContext::attachSide(ManagedObject& a, std::size_t index, const ObjectID& b) {
    fulfilFault(a);
    // The load may have found the row gone and detached the object.
    if (a.detached_) return;
    if (a.entity().relationships()[index].toMany) {
        if (!loadedToMany(a, index).insert(b).second) return;
    } else {
        if (a.toOne_[index] == b) return;
        a.toOne_[index] = b;
    }
    a.changedRelationships_[index] = true;
    markChanged(a);
}

// The counterpart of attachSide. A to-one slot that is empty or holds another target is left as it
// is, so a stale request can't break a newer link.
void ManagedObjectContext::detachSide(ManagedObject& a, std::size_t index, const ObjectID& b) {
    fulfilFault(a);
    if (a.detached_) return;
    if (a.entity().relationships()[index].toMany) {
        if (loadedToMany(a, index).erase(b) == 0) return;
    } else {
        if (a.toOne_[index] != b) return;
        a.toOne_[index].reset();
    }
    a.changedRelationships_[index] = true;
    markChanged(a);
}

// ---- Fetching ----------------------------------------------------------------------------

bool ManagedObjectContext::hasPendingChanges(const EntityDescription& entity) const {
    // Deletions count as well, since their rows still come from above and have to be taken out.
    for (const ObjectMap* map : {&inserted_, &updated_, &deleted_}) {
        auto [first, last] = entityRange(*map, entity);
        if (first != last) return true;
    }
    return false;
}

// Entries of objects gone since are dropped on the way, so that a context asked at every fetch
// does not walk the remains of an earlier import each time.
bool ManagedObjectContext::holdsLoadedObjects(const EntityDescription& entity) {
    auto [first, last] = entityRange(registry_, entity);
    for (auto it = first; it != last;) {
        const std::shared_ptr<ManagedObject> object = it->second.lock();
        if (!object) {
            // Erasing from a map leaves its other iterators valid, so last can still be used.
            it = registry_.erase(it);
            continue;
        }
        if (object->loaded_) return true;
        ++it;
    }
    return false;
}

// Fetches from above, then lays this context's state over the rows. ownValues is set when a child
// context asks, as it should see the values loaded here; fetch passes false because materialize
// maps the rows to the loaded objects anyway.
std::optional<std::vector<ObjectSnapshot>> ManagedObjectContext::viewFetch(const FetchRequest& request, bool ownValues,
                                                                          Error& error) {
    const EntityDescription& entity = model().requireEntity(request.entityName());
    const bool pending = hasPendingChanges(entity);
    // A choice made in the file would weigh values other than the ones this context shows.
    if (request.selection() && (pending || (ownValues && holdsLoadedObjects(entity)))) {
        error = StoreError::make(StoreError::kNeedsFileState, entity.name() + " differs here from the file");
        return std::nullopt;
    }
    std::optional<FetchRequest> whole;
    if (pending) {
        // This context's changes may move objects in or out of the window: order and cut here.
        whole = request;
        // Suppose the limit is 10 and three of the first ten rows are deleted here. A cut above
        // would leave seven, although further rows may match.
        whole->setFetchLimit(0);
        whole->setFetchOffset(0);
    }
    std::optional<std::vector<ObjectSnapshot>> rows = sourceFetch(whole ? *whole : request, error);
    if (!rows) return std::nullopt;
    // The rows stay where they are, in their order, unless this context shows them otherwise.
    std::vector<ObjectSnapshot>& result = *rows;
    // Counts the rows kept so far and is the place for the next one. Of rows 0 to 4 with 1 and 3
    // dropped, row 2 moves to 1 and row 4 to 2, leaving a length of 3.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < result.size(); ++i) {
        std::shared_ptr<ManagedObject> object = registered(result[i].id);
        if (object && object->hasChanges()) continue;  // weighed below with this context's values
        if (ownValues && object && object->loaded_) {
            result[kept++] = snapshotOf(*object);
        } else {
            // The test avoids moving a row onto itself.
            if (kept != i) result[kept] = std::move(result[i]);
            ++kept;
        }
    }
    result.resize(kept);
    // Without pending changes the level above has already ordered and cut the rows correctly.
    if (!pending) return rows;
    // Deleted objects are left out, so the loop above has removed them for good. Updated ones are
    // tested again, because an edit may make them match or stop matching.
    for (const ObjectMap* map : {&updated_, &inserted_}) {
        auto [first, last] = entityRange(*map, entity);
        for (auto it = first; it != last; ++it) {
            if (request.predicate().evaluate(entity, it->second->values_)) result.push_back(snapshotOf(*it->second));
        }
    }
    // Uses the original request, whose limit and offset now apply to the merged rows.
    request.orderAndLimit(entity, result);
    return rows;
}

std::optional<std::size_t> ManagedObjectContext::viewCount(const FetchRequest& request, Error& error) {
    // The level above can count alone when nothing here differs from it. Otherwise the rows are
    // fetched and counted, so that limit and offset are respected after the merge.
    if (!request.selection() && !hasPendingChanges(model().requireEntity(request.entityName()))) {
        return sourceCount(request, error);
    }
    std::optional<std::vector<ObjectSnapshot>> rows = viewFetch(request, false, error);
    if (!rows) return std::nullopt;
    return rows->size();
}

std::optional<ObjectSnapshot> ManagedObjectContext::viewSnapshot(const ObjectID& id, Error& error) {
    if (std::shared_ptr<ManagedObject> object = registered(id)) {
        // None with the error left unset means that the object is deleted here. checkChildChanges
        // depends on this to tell a removal from a failed read.
        if (object->deleted_ || object->detached_) return std::nullopt;
        if (object->loaded_) return snapshotOf(*object);
    }
    return sourceSnapshot(id, error);
}

std::optional<std::set<ObjectID>> ManagedObjectContext::viewRelated(const ObjectID& id, std::size_t index, Error& error) {
    if (std::shared_ptr<ManagedObject> object = registered(id)) {
        // An empty set and not none, which is kept for a read that failed.
        if (object->deleted_ || object->detached_) return std::set<ObjectID>{};
        if (object->toMany_[index]) return *object->toMany_[index];
    }
    return sourceRelated(id, index, error);
}

// None means failure and an empty list means no match. An object already known here is returned
// again, so callers holding it see the same instance.
std::optional<ManagedObjectList> ManagedObjectContext::fetch(const FetchRequest& request, Error* error) {
    Error failure;
    std::optional<std::vector<ObjectSnapshot>> rows = viewFetch(request, false, failure);
    if (!rows) {
        if (error) *error = failure;
        return std::nullopt;
    }
    ManagedObjectList objects;
    objects.reserve(rows->size());
    for (ObjectSnapshot& row : *rows) objects.push_back(materialize(std::move(row), request.shouldRefreshRefetchedObjects()));
    return objects;
}

std::optional<std::size_t> ManagedObjectContext::count(const FetchRequest& request, Error* error) {
    Error failure;
    std::optional<std::size_t> n = viewCount(request, failure);
    // The caller's error is written on failure and otherwise left untouched.
    if (!n && error) *error = failure;
    return n;
}

// ---- The level above ---------------------------------------------------------------------

std::optional<std::vector<ObjectSnapshot>> ManagedObjectContext::sourceFetch(const FetchRequest& request, Error& error) {
    // A child also holds a coordinator, so the parent has to be tested first or its unsaved
    // changes would be skipped. The parent works on its own queue while this one waits, and may in
    // turn ask its own level above.
    if (parent_) {
        std::optional<std::vector<ObjectSnapshot>> rows;
        parent_->performAndWait([&] { rows = parent_->viewFetch(request, true, error); });
        return rows;
    }
    if (coordinator_) return coordinator_->fetch(request, error);
    error = noStore();
    return std::nullopt;
}

std::optional<std::size_t> ManagedObjectContext::sourceCount(const FetchRequest& request, Error& error) {
    if (parent_) {
        std::optional<std::size_t> n;
        parent_->performAndWait([&] { n = parent_->viewCount(request, error); });
        return n;
    }
    if (coordinator_) return coordinator_->count(request, error);
    error = noStore();
    return std::nullopt;
}

std::optional<ObjectSnapshot> ManagedObjectContext::sourceSnapshot(const ObjectID& id, Error& error) {
    if (parent_) {
        std::optional<ObjectSnapshot> row;
        // A parent's loaded values count even if unsaved, so a child's stub is filled with what
        // the parent shows at that moment.
        parent_->performAndWait([&] { row = parent_->viewSnapshot(id, error); });
        return row;
    }
    if (coordinator_) return coordinator_->snapshot(id, error);
    error = noStore();
    return std::nullopt;
}

std::optional<std::set<ObjectID>> ManagedObjectContext::sourceRelated(const ObjectID& id, std::size_t index, Error& error) {
    if (parent_) {
        std::optional<std::set<ObjectID>> ids;
        // Members linked in the parent but not yet saved are included if the parent has that set
        // loaded.
        parent_->performAndWait([&] { ids = parent_->viewRelated(id, index, error); });
        return ids;
    }
    if (coordinator_) return coordinator_->related(id, index, error);
    error = noStore();
    return std::nullopt;
}

// ---- Saving ------------------------------------------------------------------------------

StoreChanges ManagedObjectContext::collectChanges() const {
    StoreChanges changes;
    // Builds one change as a copy, so that a merge policy can alter it without touching the object
    // before the save has succeeded. With all set, each attribute and relationship counts as
    // changed, as an inserted object has no stored state to differ from.
    auto changeOf = [](const ManagedObject& object, bool all) {
        StoreChanges::Change change;
        change.values = snapshotOf(object);
        change.committed = ObjectSnapshot{object.id_, object.committed_, object.committedToOne_};
        change.changedAttributes = all ? std::vector<bool>(object.values_.size(), true) : object.changedAttributes_;
        change.changedRelationships = all ? std::vector<bool>(object.toOne_.size(), true) : object.changedRelationships_;
        for (std::size_t i = 0; i < object.toMany_.size(); ++i) {
            // A set goes along when it is loaded and marked as changed, under its relationship
            // index. An unchanged one is left out, so it can't replace what the level above holds.
            if (object.toMany_[i] && change.changedRelationships[i]) change.toMany.emplace(i, *object.toMany_[i]);
        }
        return change;
    };
    for (const auto& [id, object] : inserted_) changes.inserted.push_back(changeOf(*object, true));
    for (const auto& [id, object] : updated_) changes.updated.push_back(changeOf(*object, false));
    for (const auto& [id, object] : deleted_) changes.deleted.push_back(id);
    return changes;
}

// On an error the maps and flags stay as they were, so the changes remain pending and can be saved
// again. Saving into a parent makes the changes pending there; they reach the file when the parent
// saves.
Error ManagedObjectContext::save() {
    if (!hasChanges()) return {};
    if (!parent_ && !coordinator_) return noStore();
    StoreChanges changes = collectChanges();
    Error error;
    if (parent_) {
        // The changes go by reference because the merge policy may rewrite them, and didSave reads
        // the settled values back.
        parent_->performAndWait([&] { error = parent_->applyChildChanges(changes, mergePolicy_); });
    } else {
        error = coordinator_->save(changes, mergePolicy_);
    }
    if (error) return error;
    didSave(changes);
    return {};
}

void ManagedObjectContext::didSave(const StoreChanges& changes) {
    ++generation_;
    // These lists own the objects while the maps are emptied. clearChanges and detach erase from
    // the maps, so looping over the maps directly would pull entries from under the loop.
    ManagedObjectList inserted = listOf(inserted_);
    ManagedObjectList updated = listOf(updated_);
    ManagedObjectList deleted = listOf(deleted_);
    for (const auto& object : inserted) {
        object->inserted_ = false;
        // What was sent is now the stored state, so the next save compares from here.
        object->committed_ = object->values_;
        object->committedToOne_ = object->toOne_;
        clearChanges(*object);
    }
    // The values the merge policy settled on are what the level above now holds.
    for (const StoreChanges::Change& change : changes.updated) {
        std::shared_ptr<ManagedObject> object = registered(change.values.id);
        if (!object) continue;
        object->values_ = object->committed_ = change.values.attributes;
        object->toOne_ = object->committedToOne_ = change.values.relationships;
        clearChanges(*object);
    }
    for (const auto& object : deleted) detach(*object);
    inserted_.clear();
    updated_.clear();
    deleted_.clear();

    Dictionary info;
    if (!inserted.empty()) info.emplace(kInsertedObjectsKey, arrayOf(inserted));
    if (!updated.empty()) info.emplace(kUpdatedObjectsKey, arrayOf(updated));
    if (!deleted.empty()) info.emplace(kDeletedObjectsKey, arrayOf(deleted));
    // Posted last, so that observers find the objects already marked as saved and the deleted ones
    // detached.
    NotificationCenter::defaultCenter().post(kDidSaveNotification, this, std::move(info));
}

// Settles all updates before applyChildChanges alters anything, so a refused save leaves this
// context's objects as they were. resolve may rewrite a change to fit the policy.
Error ManagedObjectContext::checkChildChanges(StoreChanges& changes, MergePolicy policy,
                                              std::map<ObjectID, ObjectSnapshot>& read) {
    for (StoreChanges::Change& change : changes.updated) {
        const ObjectID& id = change.values.id;
        const std::shared_ptr<ManagedObject> held = registered(id);
        // True when this context has no values of its own for the object, so the snapshot comes
        // from the level above and is worth keeping for the second pass.
        const bool fromAbove = !held || (!held->loaded_ && !held->detached_);
        Error error;
        std::optional<ObjectSnapshot> current = viewSnapshot(id, error);
        // A failed read is tested first, since it gives no snapshot either and would otherwise be
        // reported as a removal.
        if (error) return error;
        if (!current) return conflict(id, "removed");
        if (!ConflictResolver::resolve(policy, change, *current)) return conflict(id, "changed");
        if (fromAbove) read.emplace(id, std::move(*current));
    }
    return {};
}

Error ManagedObjectContext::applyChildChanges(StoreChanges& changes, MergePolicy policy) {
    // The rows the check read are the objects' state here: reading them again would give the
    // same, since nothing else runs on this queue meanwhile.
    std::map<ObjectID, ObjectSnapshot> read;
    if (Error error = checkChildChanges(changes, policy, read)) return error;
    ++generation_;
    for (const StoreChanges::Change& change : changes.inserted) {
        std::shared_ptr<ManagedObject> object = makeObject(change.values.id);
        // A copy to be moved from, as the change itself is const here.
        ObjectSnapshot values = change.values;
        applySnapshot(*object, std::move(values));
        // Has to follow applySnapshot, which resets the to-many sets. awakeFromInsert is not
        // called, since it ran in the context that made the object.
        for (const auto& [index, members] : change.toMany) object->toMany_[index] = members;
        object->inserted_ = true;
        inserted_.emplace(object->id_, object);
    }
    for (const StoreChanges::Change& change : changes.updated) {
        std::shared_ptr<ManagedObject> object = objectWithID(change.values.id);
        if (auto row = read.find(change.values.id); row != read.end() && !object->loaded_ && !object->detached_) {
            applySnapshot(*object, std::move(row->second));
            object->awakeFromFetch();
        } else {
            fulfilFault(*object);
        }
        // Values are compared so that just the attributes that differ at this level are marked.
        // Marks from earlier unsaved edits stay as they are.
        for (std::size_t i = 0; i < object->values_.size(); ++i) {
            if (object->values_[i] == change.values.attributes[i]) continue;
            object->values_[i] = change.values.attributes[i];
            object->changedAttributes_[i] = true;
        }
        for (std::size_t i = 0; i < object->toOne_.size(); ++i) {
            if (object->toOne_[i] == change.values.relationships[i]) continue;
            object->toOne_[i] = change.values.relationships[i];
            object->changedRelationships_[i] = true;
        }
        // The child's set replaces this one whole. link and unlink marked both ends in the child,
        // so each end arrives as a change of its own and needs no linking here.
        for (const auto& [index, members] : change.toMany) {
            object->toMany_[index] = members;
            object->changedRelationships_[index] = true;
        }
        markChanged(*object);
    }
    // The delete rules have already run in the child, and what they did is among these changes, so
    // they are not applied again.
    for (const ObjectID& id : changes.deleted) {
        std::shared_ptr<ManagedObject> object = objectWithID(id);
        if (object->deleted_) continue;
        object->prepareForDeletion();
        // The level above has never seen this object, so there is no deletion to pass on and it
        // simply goes.
        if (object->inserted_) {
            detach(*object);
            continue;
        }
        updated_.erase(id);
        object->deleted_ = true;
        deleted_.emplace(id, object);
    }
    return {};
}

// ---- Merging -----------------------------------------------------------------------------

void ManagedObjectContext::mergeChangesFromContextDidSave(const Notification& notification) {
    // Touches just the objects registered here, and must run on this context's queue like other
    // use of the registry. Objects inserted elsewhere are not taken in; a later fetch finds them.
    if (notification.name != kDidSaveNotification) return;
    ++generation_;
    for (const ObjectID& id : idsIn(notification.userInfo, kDeletedObjectsKey)) {
        if (std::shared_ptr<ManagedObject> object = registered(id)) detach(*object);
    }
    for (const ObjectID& id : idsIn(notification.userInfo, kUpdatedObjectsKey)) {
        std::shared_ptr<ManagedObject> object = registered(id);
        // A deletion pending here stands, whatever was saved elsewhere.
        if (!object || object->inserted_ || object->deleted_) continue;
        if (!object->changed_) {
            turnIntoFault(*object);
            continue;
        }
        Error error;
        // The new row goes beneath the local edits. The committed state moves with it, and
        // collectChanges sends that state along with the next save.
        if (std::optional<ObjectSnapshot> row = sourceSnapshot(id, error)) refreshWith(*object, *row);
    }
}

}  // namespace pf
