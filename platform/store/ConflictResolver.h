#pragma once

#include "platform/store/MergePolicy.h"
#include "platform/store/ObjectSnapshot.h"
#include "platform/store/StoreChanges.h"

namespace pf {

// Applies a merge policy to one updated object: compares what the saver last read with what
// its source holds now, and brings the values to be written in line with the policy.
class ConflictResolver {
public:
    // False when the policy refuses the save (a conflict under MergePolicy::Error).
    static bool resolve(MergePolicy policy, StoreChanges::Change& change, const ObjectSnapshot& current);
};

}  // namespace pf
