/*
 * Settles one update against the source's present state, property by property, attributes first
 * and then relationships. A property whose source value still equals the committed one keeps what
 * the saver holds; otherwise the policy refuses, keeps the saver's change or takes the source's
 * value.
 */
#include "platform/store/ConflictResolver.h"

#include "platform/store/ValueComparison.h"

namespace pf {

namespace {

// One property: `theirs` changed when the source no longer holds what the saver read.
template <class T, class Same>
bool resolveProperty(MergePolicy policy, bool mineChanged, T& mine, const T& committed, const T& current, Same same) {
    if (same(committed, current)) return true;
    if (policy == MergePolicy::Error) return false;
    if (mineChanged && policy == MergePolicy::MergeByPropertyObjectTrump) return true;
    // An untouched property follows the source: committed 1, mine 1 and current 2 give 2.
    mine = current;
    return true;
}

}  // namespace

bool ConflictResolver::resolve(MergePolicy policy, StoreChanges::Change& change, const ObjectSnapshot& current) {
    auto sameValue = [](const Value& a, const Value& b) { return ValueComparison::equal(a, b); };
    auto sameTarget = [](const std::optional<ObjectID>& a, const std::optional<ObjectID>& b) { return a == b; };
    std::vector<Value>& values = change.values.attributes;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!resolveProperty(policy, change.changedAttributes[i], values[i], change.committed.attributes[i],
                             current.attributes[i], sameValue)) {
            // Only the Error policy gets here, and it returns before any assignment, so a refused
            // change keeps the values it came with.
            return false;
        }
    }
    auto& targets = change.values.relationships;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (!resolveProperty(policy, change.changedRelationships[i], targets[i], change.committed.relationships[i],
                             current.relationships[i], sameTarget)) {
            return false;
        }
    }
    return true;
}

}  // namespace pf
