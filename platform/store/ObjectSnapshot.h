#pragma once

#include <optional>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/store/ObjectID.h"

namespace pf {

// The stored state of one object as a context or the file sees it: attribute values in the
// entity's order, and the target of each to-one relationship (to-many entries stay empty).
struct ObjectSnapshot {
    ObjectID id;
    std::vector<Value> attributes;
    std::vector<std::optional<ObjectID>> relationships;
};

}  // namespace pf
