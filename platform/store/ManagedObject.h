#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/store/ObjectID.h"

namespace pf {

class EntityDescription;
class ManagedObject;
class ManagedObjectContext;
class ManagedObjectModel;

using ManagedObjectList = std::vector<std::shared_ptr<ManagedObject>>;

// An object of the store, held by one context and used on that context's queue. Record classes
// derive from it (EntityDescription::setClass) and wrap the attribute accessors. An object may
// be an unloaded stub (a fault): its values are read from the parent context or the file on
// first access. After its deletion has been saved an object belongs to no context and reads as
// null.
// Object is a virtual base so that record classes can also take on the record protocols, which
// derive from it too.
class ManagedObject : public virtual Object, public std::enable_shared_from_this<ManagedObject> {
public:
    ManagedObject();
    ~ManagedObject() override;
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const EntityDescription& entity() const;
    // Immutable once the object exists: safe to read from any thread.
    const ObjectID& objectID() const { return id_; }
    std::shared_ptr<ManagedObjectContext> managedObjectContext() const;

    // Attributes by name; an unknown name is a programming error (pf::Exception). A value set
    // is brought to the attribute's type (integers truncate reals, a float keeps single
    // precision); a value of another kind (a text for a number) is a programming error too.
    Value value(std::string_view key) const;
    void setValue(std::string_view key, Value value);

    std::optional<std::int64_t> integerValue(std::string_view key) const;
    std::optional<double> doubleValue(std::string_view key) const;
    std::optional<bool> boolValue(std::string_view key) const;
    std::optional<std::string> stringValue(std::string_view key) const;
    std::optional<Date> dateValue(std::string_view key) const;
    std::optional<Data> dataValue(std::string_view key) const;

    // Relationships by name. Setting one side also sets the inverse.
    std::shared_ptr<ManagedObject> object(std::string_view relationship) const;
    void setObject(std::string_view relationship, const std::shared_ptr<ManagedObject>& target);
    // Members of a to-many relationship, in the order of their keys.
    ManagedObjectList objects(std::string_view relationship) const;
    void addObject(std::string_view relationship, const std::shared_ptr<ManagedObject>& target);
    void removeObject(std::string_view relationship, const std::shared_ptr<ManagedObject>& target);

    bool isFault() const { return !loaded_; }
    bool isInserted() const { return inserted_; }
    bool isUpdated() const { return changed_; }
    // Deleted in its context, the deletion not saved yet.
    bool isDeleted() const { return deleted_; }
    bool hasChanges() const { return inserted_ || changed_ || deleted_; }

    std::string description() const override;

protected:
    // Hooks, called on the context's queue. Loaded from the parent or the file (each time a
    // stub is filled):
    virtual void awakeFromFetch() {}
    // Made by insertNewObject:
    virtual void awakeFromInsert() {}
    // Around becoming an unloaded stub (a refresh, a merged change, a saved deletion):
    virtual void willTurnIntoFault() {}
    virtual void didTurnIntoFault() {}
    // When deleted in a context, before the delete rules run:
    virtual void prepareForDeletion() {}

private:
    friend class ManagedObjectContext;

    // With `valuesFollow` the attribute values are left to the caller, which sets them at once.
    void attach(std::shared_ptr<const ManagedObjectModel> model, ObjectID id, std::weak_ptr<ManagedObjectContext> context,
                bool valuesFollow = false);
    // Loads a stub through its context; logically const.
    void fire() const;

    std::shared_ptr<const ManagedObjectModel> model_;  // keeps the entity alive
    ObjectID id_;
    std::weak_ptr<ManagedObjectContext> context_;
    bool loaded_ = false;
    bool inserted_ = false;
    bool changed_ = false;
    bool deleted_ = false;
    bool detached_ = false;  // its deletion was saved or merged: no context any more
    std::vector<Value> values_;
    std::vector<Value> committed_;  // as last read from the parent or the file
    std::vector<std::optional<ObjectID>> toOne_;
    std::vector<std::optional<ObjectID>> committedToOne_;
    std::vector<std::optional<std::set<ObjectID>>> toMany_;  // none: not loaded yet
    std::vector<bool> changedAttributes_;
    std::vector<bool> changedRelationships_;
};

}  // namespace pf
