#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/store/AttributeDescription.h"
#include "platform/store/RelationshipDescription.h"

namespace pf {

class ManagedObject;

// One entity of a model: its attributes, its relationships and the class of its objects.
// Declared in code through ManagedObjectModel::addEntity; frozen once a coordinator uses it.
class EntityDescription {
public:
    using Factory = std::function<std::shared_ptr<ManagedObject>()>;

    EntityDescription(std::string name, std::size_t index);

    const std::string& name() const { return name_; }
    // Position in the model; orders object identifiers.
    std::size_t index() const { return index_; }

    EntityDescription& addAttribute(std::string name, AttributeType type);
    // An attribute the file keeps an index of.
    EntityDescription& addIndexedAttribute(std::string name, AttributeType type);
    EntityDescription& addRelationship(RelationshipDescription relationship);
    // An index over several columns in the given order (attributes or to-one relationships
    // declared before), for fetches that filter on the first ones and filter or sort on the next.
    EntityDescription& addCompoundIndex(std::vector<std::string> properties);

    // Objects of the entity are made as T (a ManagedObject subclass with a default constructor).
    template <class T>
    EntityDescription& setClass() {
        factory_ = [] { return std::make_shared<T>(); };
        return *this;
    }
    std::shared_ptr<ManagedObject> makeObject() const;

    const std::vector<AttributeDescription>& attributes() const { return attributes_; }
    const std::vector<RelationshipDescription>& relationships() const { return relationships_; }
    const std::vector<std::vector<std::string>>& compoundIndexes() const { return compoundIndexes_; }
    std::optional<std::size_t> attributeIndex(std::string_view name) const;
    std::optional<std::size_t> relationshipIndex(std::string_view name) const;

    // Like the lookups above, but an unknown name is a programming error (pf::Exception).
    std::size_t requireAttribute(std::string_view name) const;
    std::size_t requireRelationship(std::string_view name) const;

private:
    // Names are looked up at every attribute read, so by hash rather than by comparing strings.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    using NameIndex = std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>>;

    void requireNewName(const std::string& name) const;

    std::string name_;
    std::size_t index_;
    std::vector<AttributeDescription> attributes_;
    std::vector<RelationshipDescription> relationships_;
    std::vector<std::vector<std::string>> compoundIndexes_;
    NameIndex attributeIndex_;
    NameIndex relationshipIndex_;
    Factory factory_;
};

}  // namespace pf
