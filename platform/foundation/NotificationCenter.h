#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Notification.h"
#include "platform/foundation/NotificationToken.h"

namespace pf {

// Broadcasts notices by name. Posting is synchronous: observers run on the posting thread, in
// the order they registered, before `post` returns. Thread-safe, and no lock is held while an
// observer runs, so an observer may post, register or unregister (itself too). An observer
// unregistered during a post is not called afterwards; one registered during a post first hears
// the next post. Unregistering does not wait for a delivery running on another thread.
class NotificationCenter {
public:
    using Observer = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // Calls `observer` for each notice named `name` from `sender`, or from any sender when
    // `sender` is null, for as long as the returned token lives.
    [[nodiscard]] NotificationToken addObserver(std::string name, const void* sender, Observer observer);

    void post(const Notification& notification);
    void post(std::string name, const void* sender = nullptr, Dictionary userInfo = {});

private:
    NotificationCenter();
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace pf
