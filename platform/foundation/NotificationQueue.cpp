/*
 * Keeps waiting notices in a list and gives the main run loop one task for each. The task knows
 * its notice only by id, looks it up when it runs and posts it through the centre. Coalescing and
 * dequeuing just take entries off the list; the task left behind finds nothing and returns. There
 * is no lock, so all of this must stay on one thread.
 */
#include "platform/foundation/NotificationQueue.h"

#include <algorithm>
#include <cstdint>
#include <list>
#include <utility>

#include "platform/foundation/NotificationCenter.h"

namespace pf {
namespace {

bool coalesces(const Notification& a, const Notification& b, unsigned mask) {
    // Without this test a zero mask would skip both comparisons below and make any two notices
    // match.
    if (mask == NotificationQueue::CoalescingNone) return false;
    // Each set bit adds a condition: two notices of the same name from different senders fold
    // under CoalescingOnName, but not when CoalescingOnSender is set too.
    if ((mask & NotificationQueue::CoalescingOnName) && a.name != b.name) return false;
    if ((mask & NotificationQueue::CoalescingOnSender) && a.sender != b.sender) return false;
    return true;
}

}  // namespace

struct NotificationQueue::State {
    struct Waiting {
        std::uint64_t id;
        Notification notification;
    };

    explicit State(NotificationCenter& c) : center(c) {}

    // Not owned: the centre must outlive this state.
    NotificationCenter& center;
    std::list<Waiting> waiting;
    std::uint64_t nextId = 1;

    void removeMatching(const Notification& notification, unsigned mask) {
        waiting.remove_if([&](const Waiting& w) { return coalesces(w.notification, notification, mask); });
    }

    // The loop's task for one waiting notice; it may have been coalesced away or dequeued since.
    void postWaiting(std::uint64_t id) {
        auto found = std::find_if(waiting.begin(), waiting.end(), [id](const Waiting& w) { return w.id == id; });
        if (found == waiting.end()) return;
        Notification notification = std::move(found->notification);
        // Off the list before posting: observers may enqueue or dequeue, and an equal notice
        // enqueued by one of them must count as new, not be dropped as already waiting.
        waiting.erase(found);
        center.post(notification);
    }
};

NotificationQueue& NotificationQueue::defaultQueue() {
    // The default centre is completed before this queue is, so at exit it is destroyed after it.
    static NotificationQueue queue(NotificationCenter::defaultCenter());
    return queue;
}

NotificationQueue::NotificationQueue(NotificationCenter& center) : state_(std::make_shared<State>(center)) {}

NotificationQueue::~NotificationQueue() = default;

void NotificationQueue::enqueueNotification(Notification notification, PostingStyle style, unsigned coalesceMask,
                                            std::vector<std::string> modes) {
    if (style == PostingStyle::Now) {
        state_->removeMatching(notification, coalesceMask);
        state_->center.post(notification);
        return;
    }
    const bool alreadyWaiting = std::any_of(state_->waiting.begin(), state_->waiting.end(), [&](const auto& w) {
        return coalesces(w.notification, notification, coalesceMask);
    });
    // The newcomer's user info and modes are dropped with it; the waiting notice posts with its
    // own.
    if (alreadyWaiting) return;
    const std::uint64_t id = state_->nextId++;
    state_->waiting.push_back({id, std::move(notification)});
    // The task may outlive the queue, and then posts nothing. While it runs, the locked pointer
    // keeps the state alive even if an observer destroys the queue.
    std::weak_ptr<State> weak = state_;
    RunLoop::main().post(
        [weak, id] {
            if (const std::shared_ptr<State> state = weak.lock()) state->postWaiting(id);
        },
        std::move(modes));
}

void NotificationQueue::dequeueNotificationsMatching(const Notification& notification, unsigned coalesceMask) {
    state_->removeMatching(notification, coalesceMask);
}

}  // namespace pf
