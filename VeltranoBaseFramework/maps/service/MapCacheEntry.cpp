/*
 * Wraps a cached value with the time it was stored and tells from that time whether it is still
 * young enough to use.
 */
#include "VeltranoBaseFramework/maps/service/MapCacheEntry.h"

#include "platform/foundation/Environment.h"

namespace vbase {

pf::Dictionary MapCacheEntry::make(pf::Value content) {
    return {{kInsertDateKey, pf::Environment::current().clock().now()}, {kContentKey, std::move(content)}};
}

bool MapCacheEntry::isFresh(const pf::Dictionary& entry, double seconds) {
    const pf::Value* stored = pf::find(entry, kInsertDateKey);
    const auto date = stored ? stored->dateValue() : std::nullopt;
    if (!date) return false;
    const double now = pf::Environment::current().clock().now().timeIntervalSince1970();
    // An entry exactly `seconds` old is no longer fresh: with 360, one stored 359 seconds ago
    // passes and one stored 360 seconds ago does not.
    return date->timeIntervalSince1970() > now - seconds;
}

const pf::Value* MapCacheEntry::content(const pf::Dictionary& entry) { return pf::find(entry, kContentKey); }

}  // namespace vbase
