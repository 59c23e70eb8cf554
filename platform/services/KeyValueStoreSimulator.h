#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/services/KeyValueStore.h"

namespace pf {

// The account's other devices, as a test or the demo scripts them: a change they made reaches
// the store, which then posts the changed-externally notice with the reason and the changed keys.
class KeyValueStoreSimulator {
public:
    static constexpr const char* kErrorDomain = "KeyValueStoreSimulator";

    explicit KeyValueStoreSimulator(KeyValueStore& store = KeyValueStore::defaultStore());

    // Values another device wrote (a null value: it removed the key). The reason is a server
    // change, the initial sync or an account change; a quota violation is the store's own finding
    // and is refused here, as are no changes, values no property list carries and a result over
    // the store's limits, which no device could have stored.
    Error changeFromOtherDevice(Dictionary changes,
                                KeyValueStore::ChangeReason reason = KeyValueStore::kServerChange);

private:
    KeyValueStore& store_;
};

}  // namespace pf
