#pragma once

#include <functional>
#include <memory>

namespace pf {

class DispatchQueue;

// Joins work running on several queues: each piece enters the group and leaves it when done; once
// none is left, the blocks handed to `notify` go to their queues. Thread-safe.
class DispatchGroup {
public:
    DispatchGroup();
    ~DispatchGroup();
    DispatchGroup(const DispatchGroup&) = delete;
    DispatchGroup& operator=(const DispatchGroup&) = delete;

    void enter();
    // A leave without an enter is ignored (and logged) rather than letting the count go below 0.
    void leave();
    // Runs `work` on `queue` inside the group.
    void async(DispatchQueue& queue, std::function<void()> work);
    // Hands `work` to `queue` once the group is empty: at once when it is empty now. The queue
    // must outlive the wait (the main and global queues always do).
    void notify(DispatchQueue& queue, std::function<void()> work);
    // Blocks until the group is empty or `realSeconds` have passed; true when it is empty. Not on
    // the main thread when the work it waits for needs the main queue.
    bool wait(double realSeconds);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace pf
