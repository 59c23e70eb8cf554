#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Notification.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

class NotificationCenter;

// Holds notices back to post them later, and folds repeated ones into one: a settings screen
// enqueues "a value changed" at every step and the observers hear it once. Main thread only.
//
// As soon as possible means on the main run loop as soon as it runs in one of the notice's modes:
// after the code that enqueued it returns, at the latest once a scroll view stops tracking for a
// default-mode notice. Now posts at once, after removing the queued notices it coalesces with.
class NotificationQueue {
public:
    enum class PostingStyle { ASAP, Now };
    // What makes two notices one: the same name, the same sender, or both when both are set.
    enum Coalescing : unsigned { CoalescingNone = 0, CoalescingOnName = 1, CoalescingOnSender = 2 };

    // The main thread's queue, posting through the default centre.
    static NotificationQueue& defaultQueue();

    explicit NotificationQueue(NotificationCenter& center);
    ~NotificationQueue();
    NotificationQueue(const NotificationQueue&) = delete;
    NotificationQueue& operator=(const NotificationQueue&) = delete;

    // A notice that coalesces with one already waiting is dropped: the waiting one posts.
    void enqueueNotification(Notification notification, PostingStyle style,
                             unsigned coalesceMask = CoalescingOnName | CoalescingOnSender,
                             std::vector<std::string> modes = {RunLoop::kDefaultMode});
    // Drops the waiting notices that coalesce with `notification` under `coalesceMask`.
    void dequeueNotificationsMatching(const Notification& notification, unsigned coalesceMask);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace pf
