/*
 * Builds the declaration of one entity and answers lookups by name. Each declaring call checks the
 * name, notes in a hash index the position the element is about to take, and appends the element
 * to its vector; nothing is ever removed or reordered here, so positions stay valid. Attributes
 * and relationships are numbered separately but share one set of names. Compound indexes are
 * checked against what is already declared, so their properties have to come first.
 */
#include "platform/store/EntityDescription.h"

#include "platform/foundation/Exception.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreSchema.h"

namespace pf {

const char* attributeTypeName(AttributeType type) {
    switch (type) {
        case AttributeType::Integer16: return "Integer16";
        case AttributeType::Integer32: return "Integer32";
        case AttributeType::Integer64: return "Integer64";
        case AttributeType::Double: return "Double";
        case AttributeType::Float: return "Float";
        case AttributeType::Boolean: return "Boolean";
        case AttributeType::String: return "String";
        case AttributeType::Date: return "Date";
        case AttributeType::Binary: return "Binary";
    }
    // Reached only by a value outside the listed enumerators.
    return "?";
}

EntityDescription::EntityDescription(std::string name, std::size_t index) : name_(std::move(name)), index_(index) {
    // The parameter has been moved from by now, so the check reads the member.
    StoreSchema::requireIdentifier(name_);
}

// The hash indexes match names exactly, so a clash that differs only in case is found by walking
// the keys of both.
void EntityDescription::requireNewName(const std::string& name) const {
    StoreSchema::requireIdentifier(name);
    // Column names in the file ignore case, so "tt" and "TT" would be one column.
    auto taken = [&name](const auto& index) {
        for (const auto& [existing, position] : index) {
            if (StoreSchema::sameIdentifier(existing, name)) return true;
        }
        return false;
    };
    if (taken(attributeIndex_) || taken(relationshipIndex_)) {
        throw Exception("InvalidModelException", "entity " + name_ + " declares " + name + " twice");
    }
}

EntityDescription& EntityDescription::addAttribute(std::string name, AttributeType type) {
    requireNewName(name);
    // The size before the append is the new element's position: the third attribute is noted as 2.
    // The name is copied here because the next line moves it away.
    attributeIndex_.emplace(name, attributes_.size());
    attributes_.push_back({std::move(name), type});
    return *this;
}

EntityDescription& EntityDescription::addIndexedAttribute(std::string name, AttributeType type) {
    addAttribute(std::move(name), type);
    // A refused name throws inside addAttribute, so the last element is surely the one just added.
    attributes_.back().indexed = true;
    return *this;
}

EntityDescription& EntityDescription::addCompoundIndex(std::vector<std::string> properties) {
    if (properties.empty()) throw Exception("InvalidModelException", "entity " + name_ + " declares an empty index");
    for (const std::string& property : properties) {
        const auto relationship = relationshipIndex(property);
        // An attribute has a column, and so does a to-one relationship; a to-many relationship is
        // refused like an unknown name.
        const bool column = attributeIndex(property) || (relationship && !relationships_[*relationship].toMany);
        if (!column) {
            throw Exception("InvalidModelException", "an index of " + name_ + " names " + property + ", which has no column");
        }
    }
    // Appended only after the whole list has passed, so a throw leaves the earlier indexes as they
    // were.
    compoundIndexes_.push_back(std::move(properties));
    return *this;
}

EntityDescription& EntityDescription::addRelationship(RelationshipDescription relationship) {
    requireNewName(relationship.name);
    relationshipIndex_.emplace(relationship.name, relationships_.size());
    relationships_.push_back(std::move(relationship));
    return *this;
}

std::shared_ptr<ManagedObject> EntityDescription::makeObject() const {
    // Without a call to setClass the factory is empty and a plain ManagedObject is made.
    return factory_ ? factory_() : std::make_shared<ManagedObject>();
}

std::optional<std::size_t> EntityDescription::attributeIndex(std::string_view name) const {
    // The transparent hash and comparison let find take the view itself, without building a
    // std::string for each lookup.
    auto it = attributeIndex_.find(name);
    if (it == attributeIndex_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::size_t> EntityDescription::relationshipIndex(std::string_view name) const {
    auto it = relationshipIndex_.find(name);
    if (it == relationshipIndex_.end()) return std::nullopt;
    return it->second;
}

std::size_t EntityDescription::requireAttribute(std::string_view name) const {
    if (auto index = attributeIndex(name)) return *index;
    throw Exception("UnknownKeyException", "entity " + name_ + " has no attribute " + std::string(name));
}

std::size_t EntityDescription::requireRelationship(std::string_view name) const {
    if (auto index = relationshipIndex(name)) return *index;
    throw Exception("UnknownKeyException", "entity " + name_ + " has no relationship " + std::string(name));
}

}  // namespace pf
