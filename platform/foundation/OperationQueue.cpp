#include "platform/foundation/OperationQueue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/foundation/CurrentQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"

namespace pf {

namespace {

// The main queue runs one operation at a time, as the main thread can only run one.
constexpr int kMainQueueWidth = 1;
// Real seconds per turn of the main loop while the main thread waits for the main queue.
constexpr double kMainWaitSlice = 1.0;
// How often a queue that waits for its running operations looks whether the exiting process
// has given up on them.
constexpr auto kLeftRunningCheck = std::chrono::milliseconds(250);

}  // namespace

struct OperationQueue::State : std::enable_shared_from_this<State> {
    // The pool is made before the queue, so it outlives the queue's owners that are singletons
    // (the shared URL session among them), whose threads may still hand work over at exit.
    State(std::string n, bool main) : name(std::move(n)), onMainLoop(main) {
        if (!onMainLoop) WorkerPool::shared();
    }

    const std::string name;
    const bool onMainLoop;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> waiting;
    std::size_t running = 0;
    int maxConcurrent = kDefaultMaxConcurrentOperationCount;

    // Under `mutex`.
    bool hasRoom() const {
        const int width = onMainLoop ? kMainQueueWidth : maxConcurrent;
        return width < 0 || running < static_cast<std::size_t>(width);
    }

    // Starts what the width allows; the operations are handed on outside the lock because a
    // dropped one (the pool shutting down) finishes at once.
    void pump() {
        std::vector<std::function<void()>> starting;
        {
            std::lock_guard lock(mutex);
            while (!waiting.empty() && hasRoom()) {
                starting.push_back(std::move(waiting.front()));
                waiting.pop_front();
                ++running;
            }
        }
        for (auto& operation : starting) start(std::move(operation));
    }

    void start(std::function<void()> operation) {
        if (onMainLoop) {
            RunLoop::main().post([self = shared_from_this(), operation = std::move(operation)]() mutable {
                self->runOperation(operation);
                self->finishOne();
            });
            return;
        }
        // The slot finishes the operation when the job goes, whether it ran or was dropped.
        WorkerPool::shared().submit(
            [slot = std::make_shared<RunningSlot>(shared_from_this()), operation = std::move(operation)]() mutable {
                slot->state->runOperation(operation);
            });
    }

    // The operation's captures go inside the scope: one may hold the last reference to this
    // queue, whose destructor must then not wait for the operation itself.
    void runOperation(std::function<void()>& operation) {
        CurrentQueue scope(this);
        operation();
        operation = nullptr;
    }

    void finishOne() {
        {
            std::lock_guard lock(mutex);
            --running;
        }
        pump();
        changed.notify_all();
    }

    bool isIdle() const { return waiting.empty() && running == 0; }

    struct RunningSlot {
        explicit RunningSlot(std::shared_ptr<State> s) : state(std::move(s)) {}
        ~RunningSlot() { state->finishOne(); }
        RunningSlot(const RunningSlot&) = delete;
        RunningSlot& operator=(const RunningSlot&) = delete;
        std::shared_ptr<State> state;
    };
};

OperationQueue& OperationQueue::main() {
    static OperationQueue& queue = *mainQueue();
    return queue;
}

std::shared_ptr<OperationQueue> OperationQueue::mainQueue() {
    struct Made : OperationQueue {
        Made() : OperationQueue("main", true) {}
    };
    static const std::shared_ptr<OperationQueue> queue = std::make_shared<Made>();
    return queue;
}

std::shared_ptr<OperationQueue> OperationQueue::create(std::string name) {
    struct Made : OperationQueue {
        explicit Made(std::string n) : OperationQueue(std::move(n), false) {}
    };
    return std::make_shared<Made>(std::move(name));
}

OperationQueue::OperationQueue(std::string name, bool onMainLoop)
    : state_(std::make_shared<State>(std::move(name), onMainLoop)) {}

// Drops what has not started and waits for what runs, so that no operation outlives the
// owner of the queue. From one of its own operations it cannot wait; the main queue's
// operations need the main loop, which does not turn while it waits.
OperationQueue::~OperationQueue() {
    std::deque<std::function<void()>> dropped;  // destroyed after the lock is given back
    std::unique_lock lock(state_->mutex);
    dropped.swap(state_->waiting);
    if (state_->onMainLoop || isCurrent()) return;
    // Operations the exit left running may never end; those are not waited for.
    while (!state_->changed.wait_for(lock, kLeftRunningCheck, [this] { return state_->running == 0; })) {
        if (WorkerPool::shared().leftJobsRunning()) return;
    }
}

void OperationQueue::addOperation(std::function<void()> operation) {
    if (!operation) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->waiting.push_back(std::move(operation));
    }
    state_->pump();
}

int OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxConcurrent;
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    {
        std::lock_guard lock(state_->mutex);
        state_->maxConcurrent = count < 0 ? kDefaultMaxConcurrentOperationCount : count;
    }
    state_->pump();
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->waiting.size() + state_->running;
}

void OperationQueue::cancelAllOperations() {
    std::deque<std::function<void()>> dropped;  // destroyed after the lock is given back
    {
        std::lock_guard lock(state_->mutex);
        dropped.swap(state_->waiting);
    }
    state_->changed.notify_all();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    if (isCurrent()) return;  // it would wait for itself
    if (state_->onMainLoop && RunLoop::isMainThread()) {
        while (operationCount() > 0) RunLoop::main().runUntil([this] { return operationCount() == 0; }, kMainWaitSlice);
        return;
    }
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [this] { return state_->isIdle(); });
}

const std::string& OperationQueue::name() const { return state_->name; }

bool OperationQueue::isCurrent() const { return CurrentQueue::contains(state_.get()); }

}  // namespace pf
