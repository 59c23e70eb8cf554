/*
 * Keeps the registrations in one list under a mutex and delivers each notice from a snapshot of
 * those that match, taken under the mutex and used after its release. List and snapshots share
 * each registration, so one removed in the middle of a delivery stays valid until that delivery is
 * done with it. The token from addObserver carries the id and a weak pointer to the state, and
 * unregisters through them.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace pf {

namespace {

// Posting threads read this without the mutex, so everything is const but `active`, which is
// atomic.
struct Registration {
    Registration(std::string n, const void* s, NotificationCenter::Observer o)
        : name(std::move(n)), sender(s), observer(std::move(o)) {}

    const std::string name;
    const void* const sender;
    const NotificationCenter::Observer observer;
    std::atomic<bool> active{true};

    bool matches(const Notification& n) const { return name == n.name && (!sender || sender == n.sender); }
};

}  // namespace

struct NotificationCenter::State {
    std::mutex mutex;
    std::uint64_t nextId = 1;
    // In order of registration, which is the order of delivery; new entries must go at the end.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Registration>>> registrations;

    std::vector<std::shared_ptr<Registration>> matching(const Notification& n) {
        std::vector<std::shared_ptr<Registration>> found;
        std::lock_guard lock(mutex);
        for (const auto& [id, registration] : registrations) {
            if (registration->matches(n)) found.push_back(registration);
        }
        return found;
    }

    void remove(std::uint64_t id) {
        std::shared_ptr<Registration> removed;  // its observer's captures go after the lock is given back
        // Taken after `removed` is declared, so it is released first. Captures being destroyed may
        // reset another token, which comes back here and would deadlock on a mutex still held.
        std::lock_guard lock(mutex);
        auto it = std::find_if(registrations.begin(), registrations.end(),
                               [id](const auto& entry) { return entry.first == id; });
        if (it == registrations.end()) return;
        removed = std::move(it->second);
        // Erasing does not reach snapshots already taken; the flag does.
        removed->active = false;
        registrations.erase(it);
    }
};

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<State>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationToken NotificationCenter::addObserver(std::string name, const void* sender, Observer observer) {
    // An empty function would throw when called, so it is never registered and the caller gets an
    // empty token.
    if (!observer) return {};
    auto registration = std::make_shared<Registration>(std::move(name), sender, std::move(observer));
    std::uint64_t id = 0;
    {
        std::lock_guard lock(state_->mutex);
        id = state_->nextId++;
        state_->registrations.emplace_back(id, std::move(registration));
    }
    // Tokens may outlive the centre at exit; then there is nothing left to unregister from.
    return NotificationToken([center = std::weak_ptr<State>(state_), id] {
        if (auto state = center.lock()) state->remove(id);
    });
}

void NotificationCenter::post(const Notification& notification) {
    for (const auto& registration : state_->matching(notification)) {
        // Tested right before each call, because an observer earlier in this loop may have
        // unregistered this one.
        if (registration->active) registration->observer(notification);
    }
}

void NotificationCenter::post(std::string name, const void* sender, Dictionary userInfo) {
    post(Notification{std::move(name), sender, std::move(userInfo)});
}

}  // namespace pf
