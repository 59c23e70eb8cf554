#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <vector>

#include "platform/store/ObjectSnapshot.h"

namespace pf {

// One save's worth of changes, handed by a context to its parent or to the coordinator.
struct StoreChanges {
    struct Change {
        ObjectSnapshot values;     // the object as the saving context has it
        ObjectSnapshot committed;  // as the saving context last read it (updates only)
        std::vector<bool> changedAttributes;
        std::vector<bool> changedRelationships;
        // The full membership of every to-many relationship that changed.
        std::map<std::size_t, std::set<ObjectID>> toMany;
    };

    std::vector<Change> inserted;
    std::vector<Change> updated;  // the receiver writes back the values it resolved
    std::vector<ObjectID> deleted;

    bool empty() const { return inserted.empty() && updated.empty() && deleted.empty(); }
};

}  // namespace pf
