#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pf {

// Queues of work: the main queue posts to the main run loop; serial and concurrent queues run
// on the shared worker threads (pf::WorkerPool), never a thread per task. Work already queued
// keeps its queue alive and still runs when the last handle goes.
class DispatchQueue {
public:
    enum class Kind { Main, Serial, Concurrent };

    static DispatchQueue& main();
    static DispatchQueue& global();  // a shared concurrent queue
    static std::shared_ptr<DispatchQueue> serial(std::string label);
    static std::shared_ptr<DispatchQueue> concurrent(std::string label);

    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    void async(std::function<void()> work);
    // Runs `work` on the queue and waits for it; on the queue's own thread it runs at once, and
    // on a concurrent queue, or an idle serial one, it runs on the caller's thread (as the
    // queue's work: nothing else of the queue runs meanwhile). From a worker, sync on the main
    // queue waits until the main loop turns. Work the exiting process drops unrun ends the wait.
    void sync(const std::function<void()>& work);
    // Runs `work` after `seconds` on the environment's clock (a timer on the main run loop).
    void after(double seconds, std::function<void()> work);

    Kind kind() const;
    const std::string& label() const;
    // True while the calling thread runs work of this queue.
    bool isCurrent() const;

private:
    DispatchQueue(Kind kind, std::string label);
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace pf
