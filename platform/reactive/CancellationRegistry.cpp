/*
 * Files cancel hooks by id and then by token, with one mutex guarding both levels. Hooks are
 * called only after the lock is released, so a hook may use the registry itself.
 */
#include "platform/reactive/CancellationRegistry.h"

#include <vector>

namespace pf {

std::uint64_t CancellationRegistry::add(const CancelID& id, Cancel cancel) {
    std::lock_guard lock(mutex_);
    const std::uint64_t token = nextToken_++;
    running_[id].emplace(token, std::move(cancel));
    return token;
}

// An unknown id or token is ignored, so removing an entry that `cancel` has already taken is
// harmless.
void CancellationRegistry::remove(const CancelID& id, std::uint64_t token) {
    Cancel dropped;  // destroyed outside the lock: it may hold the effect's last references
    std::lock_guard lock(mutex_);
    auto kind = running_.find(id);
    if (kind == running_.end()) return;
    auto entry = kind->second.find(token);
    if (entry == kind->second.end()) return;
    dropped = std::move(entry->second);
    kind->second.erase(entry);
    if (kind->second.empty()) running_.erase(kind);
}

void CancellationRegistry::cancel(const CancelID& id) {
    std::map<std::uint64_t, Cancel> taken;
    {
        std::lock_guard lock(mutex_);
        auto kind = running_.find(id);
        if (kind == running_.end()) return;
        // Taking the whole group out first means that a hook filed while these run stays filed.
        // They run in token order, oldest first.
        taken = std::move(kind->second);
        running_.erase(kind);
    }
    for (auto& [token, cancel] : taken) cancel();
}

std::size_t CancellationRegistry::count(const CancelID& id) const {
    std::lock_guard lock(mutex_);
    auto kind = running_.find(id);
    return kind == running_.end() ? 0 : kind->second.size();
}

}  // namespace pf
