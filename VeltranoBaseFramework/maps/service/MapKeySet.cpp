/*
 * Guards a set of texts with one mutex, taken anew by each method, so an answer from contains,
 * empty or size can be outdated by the time the caller acts on it.
 */
#include "VeltranoBaseFramework/maps/service/MapKeySet.h"

namespace vbase {

bool MapKeySet::insert(const std::string& key) {
    std::lock_guard lock(mutex_);
    return keys_.insert(key).second;
}

void MapKeySet::erase(const std::string& key) {
    std::lock_guard lock(mutex_);
    keys_.erase(key);
}

bool MapKeySet::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return keys_.count(key) > 0;
}

bool MapKeySet::empty() const {
    std::lock_guard lock(mutex_);
    return keys_.empty();
}

std::size_t MapKeySet::size() const {
    std::lock_guard lock(mutex_);
    return keys_.size();
}

void MapKeySet::clear() {
    std::lock_guard lock(mutex_);
    keys_.clear();
}

}  // namespace vbase
