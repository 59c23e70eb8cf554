/*
 * Keeps a virtual clock and a list of waiting work, both under one mutex. Advancing or running
 * repeatedly picks the earliest item, moves the clock to its due time and calls it.
 */
#include "platform/reactive/ManualScheduler.h"

#include <algorithm>
#include <limits>

namespace pf {

ManualScheduler::ManualScheduler(Date start) : now_(start) {}

void ManualScheduler::schedule(double afterSeconds, std::function<void()> work) {
    std::lock_guard lock(mutex_);
    // Delays count from the virtual clock, and a negative one is treated as zero.
    const Date due = now_.dateByAddingTimeInterval(std::max(0.0, afterSeconds));
    items_.push_back(Item{due, nextOrder_++, std::move(work)});
}

Date ManualScheduler::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

std::size_t ManualScheduler::pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

bool ManualScheduler::runNextDueBy(Date limit) {
    std::function<void()> work;
    {
        std::lock_guard lock(mutex_);
        auto next = std::min_element(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next == items_.end() || next->due > limit) return false;
        now_ = std::max(now_, next->due);
        work = std::move(next->work);
        items_.erase(next);
    }
    // Run outside the lock: work may schedule more.
    work();
    return true;
}

void ManualScheduler::advance(double seconds) {
    // Fixed before any work runs. From 0, advance(3) runs work due at 1, and if that schedules
    // more after 1 second, it runs at 2; the clock ends at 3.
    const Date limit = now().dateByAddingTimeInterval(std::max(0.0, seconds));
    while (runNextDueBy(limit)) {
    }
    std::lock_guard lock(mutex_);
    now_ = std::max(now_, limit);
}

void ManualScheduler::run() {
    while (runNextDueBy(Date(std::numeric_limits<double>::infinity()))) {
    }
}

}  // namespace pf
