/*
 * Keeps content answers in memory by request address and judges their freshness at the moment of
 * reading. An expired entry stays, so dataFor can still serve it after deliverFresh has refused
 * it.
 */
#include "VeltranoBaseFramework/maps/content/AddOnContentCache.h"

#include <memory>

#include "platform/foundation/Environment.h"

namespace vbase {

// The static lock guards only the table of caches. Each cache sits behind its own pointer, so the
// returned reference stays valid when other sandboxes are added.
AddOnContentCache& AddOnContentCache::shared() {
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::unique_ptr<AddOnContentCache>> caches;
    const std::filesystem::path sandbox = pf::Environment::current().sandboxRoot();
    std::lock_guard lock(mutex);
    std::unique_ptr<AddOnContentCache>& cache = caches[sandbox];
    if (!cache) cache = std::make_unique<AddOnContentCache>();
    return *cache;
}

bool AddOnContentCache::deliverFresh(const std::string& address,
                                     const std::function<void(const pf::Value&)>& deliver) {
    std::lock_guard lock(mutex_);
    const auto entry = entries_.find(address);
    if (entry == entries_.end() || !entry->second.expires || !entry->second.data) return false;
    if (!(*entry->second.expires > pf::Date::now())) return false;
    deliver(*entry->second.data);
    return true;
}

void AddOnContentCache::store(const std::string& address, std::optional<pf::Date> expires, pf::Value data) {
    std::lock_guard lock(mutex_);
    // Without an expiry the older data goes too, so dataFor then finds nothing.
    entries_[address] = expires ? Entry{expires, std::move(data)} : Entry{};
}

std::optional<pf::Value> AddOnContentCache::dataFor(const std::string& address) const {
    std::lock_guard lock(mutex_);
    const auto entry = entries_.find(address);
    if (entry == entries_.end()) return std::nullopt;
    return entry->second.data;
}

}  // namespace vbase
