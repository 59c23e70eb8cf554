#include "platform/foundation/WorkerPool.h"

#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

WorkerPool& WorkerPool::shared() {
    static WorkerPool pool;
    return pool;
}

WorkerPool::WorkerPool() {
    // Singletons that jobs reach are made first so that they outlive the workers, which are
    // joined when the pool goes at exit.
    Environment::current();
    RunLoop::instance();
    DispatchQueue::main();  // completions hop to it from the workers
    NotificationCenter::defaultCenter();
    // Jobs log as they end, also while the process exits.
    CrashReporter::shared();
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();  // the process ends from one of our own jobs
        } else {
            thread.join();
        }
    }
    std::deque<std::function<void()>> dropped;
    std::lock_guard lock(mutex_);
    dropped.swap(jobs_);
}

void WorkerPool::submit(std::function<void()> job) {
    if (!job) return;
    std::unique_lock lock(mutex_);
    if (stopping_) {
        lock.unlock();  // the dropped job's captures may submit again
        return;
    }
    jobs_.push_back(std::move(job));
    if (idle_ < jobs_.size() && threads_.size() < kMaxThreads) threads_.emplace_back(&WorkerPool::work, this);
    // Under the lock, so a pool shutting down meanwhile cannot destroy the condition first.
    wake_.notify_one();
}

bool WorkerPool::waitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idleChanged_.wait_for(lock, limit, [this] { return jobs_.empty() && idle_ == threads_.size(); });
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        ++idle_;
        idleChanged_.notify_all();
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (stopping_) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        job = nullptr;  // its captures go before the lock is taken again
        lock.lock();
    }
}

}  // namespace pf
