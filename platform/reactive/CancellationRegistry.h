#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

#include "platform/reactive/CancelID.h"

namespace pf {

// The running effects of one store under their cancellation names. Each store has its own, so
// two stores that use the same name never cancel each other's work. Thread-safe.
class CancellationRegistry {
public:
    using Cancel = std::function<void()>;

    // Files `cancel` under `id`; the token takes it out again with `remove`.
    std::uint64_t add(const CancelID& id, Cancel cancel);
    void remove(const CancelID& id, std::uint64_t token);
    // Cancels and forgets everything filed under `id`.
    void cancel(const CancelID& id);
    std::size_t count(const CancelID& id) const;

private:
    mutable std::mutex mutex_;
    std::uint64_t nextToken_ = 1;
    std::map<CancelID, std::map<std::uint64_t, Cancel>> running_;
};

}  // namespace pf
