/*
 * Hands out localised texts by key and keeps those it has looked up until the language or the
 * resource folder changes.
 */
#include "VeltranoBaseFramework/data/units/LocalizedTextCache.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Environment.h"

namespace vbase {

std::string LocalizedTextCache::text(const std::string& key) {
    const pf::Environment& environment = pf::Environment::current();
    std::string language = environment.preferredLocalization();
    std::string root = environment.resourceRoot().native();
    std::lock_guard lock(mutex_);
    if (language != language_ || root != resourceRoot_) {
        texts_.clear();
        language_ = std::move(language);
        resourceRoot_ = std::move(root);
    }
    if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    // Looked up with the lock still held: a second thread asking for the same key waits and then
    // finds the stored text.
    std::string found = pf::Bundle::forDeliverable(deliverable_).localizedString(key);
    return texts_.emplace(key, std::move(found)).first->second;
}

}  // namespace vbase
