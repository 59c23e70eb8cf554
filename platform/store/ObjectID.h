#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>

namespace pf {

class EntityDescription;

// The identity of one stored object: its entity and its primary key. Keys are handed out by
// the coordinator when an object is inserted, so an identifier never changes, in any context.
struct ObjectID {
    const EntityDescription* entity = nullptr;
    std::int64_t primaryKey = 0;

    std::size_t entityIndex() const;

    bool operator==(const ObjectID& other) const {
        return entity == other.entity && primaryKey == other.primaryKey;
    }
    std::strong_ordering operator<=>(const ObjectID& other) const {
        // Registries compare identifiers of one entity far most often: no look-up for those.
        if (entity != other.entity) {
            if (auto order = entityIndex() <=> other.entityIndex(); order != 0) return order;
        }
        return primaryKey <=> other.primaryKey;
    }
};

}  // namespace pf
