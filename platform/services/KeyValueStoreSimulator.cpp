/*
 * Merges a scripted set of changes into a key-value store as if they had come from outside it, all
 * or nothing. The merge is done on a copy, which replaces the store's values only once every value
 * has been accepted and the total measured. All of that runs under the store's own mutex, and the
 * notice goes out after the mutex is released.
 */
#include "platform/services/KeyValueStoreSimulator.h"

#include "platform/foundation/PropertyList.h"

namespace pf {

namespace {

Error refusal(std::string reason) {
    return Error::withDescription(KeyValueStoreSimulator::kErrorDomain, 1, std::move(reason));
}

}  // namespace

KeyValueStoreSimulator::KeyValueStoreSimulator(KeyValueStore& store) : store_(store) {}

Error KeyValueStoreSimulator::changeFromOtherDevice(Dictionary changes, KeyValueStore::ChangeReason reason) {
    if (reason == KeyValueStore::kQuotaViolationChange) return refusal("a quota violation is found by the store itself");
    if (reason < KeyValueStore::kServerChange || reason > KeyValueStore::kAccountChange) return refusal("no such reason");
    if (changes.empty()) return refusal("no changes");
    Array keys;
    {
        std::lock_guard lock(store_.mutex_);
        Dictionary changed = store_.values_;
        for (const auto& [key, value] : changes) {
            if (value.isNull()) {
                changed.erase(key);
            } else if (!PropertyList::isPropertyList(value)) {
                return refusal("a value for \"" + key + "\" that no property list carries");
            } else {
                changed.insert_or_assign(key, value);
            }
            keys.push_back(key);
        }
        // Measured after the whole merge, so removals make room for additions in the same set
        // whatever their order.
        const auto used = KeyValueStore::measure(changed);
        if (!used) return refusal("the change passes the store's limits");
        store_.values_ = std::move(changed);
        store_.usedBytes_ = *used;
        store_.dirty_ = true;
        store_.writeLocked();
    }
    store_.announce(reason, std::move(keys));
    return {};
}

}  // namespace pf
