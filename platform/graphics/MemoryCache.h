#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/NotificationCenter.h"

namespace pf {

// An in-memory cache of values by key that evicts on its own: when the total cost of its entries
// passes the cost limit, the least recently used go first, and everything goes when the
// application enters the background or receives a memory warning. A cost limit of 0 sets no
// limit. Safe for use from any thread. Hold values that are cheap to copy (shared pointers for
// pictures).
template <typename Value>
class MemoryCache {
public:
    explicit MemoryCache(std::size_t totalCostLimit = 0) : state_(std::make_shared<State>()) {
        state_->limit = totalCostLimit;
        background_ = purgeOn(ApplicationDidEnterBackgroundNotification);
        memoryWarning_ = purgeOn(ApplicationDidReceiveMemoryWarningNotification);
    }
    MemoryCache(const MemoryCache&) = delete;
    MemoryCache& operator=(const MemoryCache&) = delete;

    // A hit counts as a use.
    std::optional<Value> object(const std::string& key) const {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->index.find(key);
        if (found == state_->index.end()) return std::nullopt;
        state_->entries.splice(state_->entries.begin(), state_->entries, found->second);
        return found->second->value;
    }

    // Replaces an entry of the same key. An entry costing more than the whole limit is not kept,
    // and evicts nothing else.
    void setObject(const std::string& key, Value value, std::size_t cost = 0) {
        std::lock_guard lock(state_->mutex);
        state_->remove(key);
        if (state_->limit > 0 && cost > state_->limit) return;
        state_->entries.push_front(Entry{key, std::move(value), cost});
        state_->index.emplace(key, state_->entries.begin());
        state_->cost += cost;
        state_->evict();
    }

    void removeObject(const std::string& key) {
        std::lock_guard lock(state_->mutex);
        state_->remove(key);
    }

    void removeAllObjects() { state_->clear(); }

    std::size_t totalCostLimit() const {
        std::lock_guard lock(state_->mutex);
        return state_->limit;
    }
    // A lower limit evicts at once.
    void setTotalCostLimit(std::size_t limit) {
        std::lock_guard lock(state_->mutex);
        state_->limit = limit;
        state_->evict();
    }
    std::size_t totalCost() const {
        std::lock_guard lock(state_->mutex);
        return state_->cost;
    }
    std::size_t count() const {
        std::lock_guard lock(state_->mutex);
        return state_->entries.size();
    }

private:
    struct Entry {
        std::string key;
        Value value;
        std::size_t cost;
    };
    // Shared with the notification observers, which may still run on another thread while the
    // cache goes away.
    struct State {
        std::mutex mutex;
        std::list<Entry> entries;  // most recently used first
        std::unordered_map<std::string, typename std::list<Entry>::iterator> index;
        std::size_t cost = 0;
        std::size_t limit = 0;

        void remove(const std::string& key) {
            const auto found = index.find(key);
            if (found == index.end()) return;
            cost -= found->second->cost;
            entries.erase(found->second);
            index.erase(found);
        }
        void evict() {
            while (limit > 0 && cost > limit && !entries.empty()) {
                const std::string oldest = entries.back().key;
                remove(oldest);
            }
        }
        void clear() {
            std::list<Entry> gone;
            {
                std::lock_guard lock(mutex);
                gone.swap(entries);
                index.clear();
                cost = 0;
            }
        }
    };

    NotificationToken purgeOn(const char* name) {
        std::weak_ptr<State> weak = state_;
        return NotificationCenter::defaultCenter().addObserver(name, nullptr, [weak](const Notification&) {
            if (const std::shared_ptr<State> state = weak.lock()) state->clear();
        });
    }

    std::shared_ptr<State> state_;
    NotificationToken background_;
    NotificationToken memoryWarning_;
};

}  // namespace pf
