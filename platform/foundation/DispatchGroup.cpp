/*
 * Counts pieces of work under a mutex and tells those who wait once the count is back at zero. The
 * count and the waiting blocks live in a shared State, which the closures made by async hold too.
 * Blocks given to notify while work is open are stored there; the leave that empties the group
 * sends them to their queues and wakes threads blocked in wait.
 */
#include "platform/foundation/DispatchGroup.h"

#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"

namespace pf {

struct DispatchGroup::State {
    struct Waiter {
        DispatchQueue* queue;
        std::function<void()> work;
    };

    std::mutex mutex;
    std::condition_variable emptied;
    long count = 0;
    std::vector<Waiter> waiters;

    // With two pieces entered, the first leave takes the count from 2 to 1 and returns; the second
    // reaches 0 and takes the stored blocks.
    void leave() {
        std::vector<Waiter> ready;
        {
            std::lock_guard lock(mutex);
            if (count == 0) {
                Log::write("dispatch group: leave without a matching enter");
                return;
            }
            if (--count > 0) return;
            ready.swap(waiters);
        }
        // Done after the lock is released, so a woken thread or a block that enters the group
        // again can take the mutex.
        emptied.notify_all();
        for (Waiter& waiter : ready) waiter.queue->async(std::move(waiter.work));
    }
};

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

DispatchGroup::~DispatchGroup() = default;

void DispatchGroup::enter() {
    std::lock_guard lock(state_->mutex);
    ++state_->count;
}

void DispatchGroup::leave() { state_->leave(); }

void DispatchGroup::async(DispatchQueue& queue, std::function<void()> work) {
    if (!work) return;
    enter();
    // The state, not the group, rides along: a group dropped by its owner still completes.
    queue.async([state = state_, work = std::move(work)] {
        work();
        state->leave();
    });
}

void DispatchGroup::notify(DispatchQueue& queue, std::function<void()> work) {
    if (!work) return;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->count > 0) {
            state_->waiters.push_back({&queue, std::move(work)});
            return;
        }
    }
    queue.async(std::move(work));
}

bool DispatchGroup::wait(double realSeconds) {
    std::unique_lock lock(state_->mutex);
    // A negative time counts as 0 and just tests the count; the predicate also sorts out spurious
    // wake-ups.
    return state_->emptied.wait_for(lock, std::chrono::duration<double>(std::max(realSeconds, 0.0)),
                                    [&] { return state_->count == 0; });
}

}  // namespace pf
