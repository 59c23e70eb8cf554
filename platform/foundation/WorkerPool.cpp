#include "platform/foundation/WorkerPool.h"

#include "platform/foundation/CrashReporter.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Environment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

namespace {

std::atomic<WorkerPool*> madePool{nullptr};
std::atomic<bool> mainThreadExitMade{false};

}  // namespace

thread_local WorkerPool::MainThreadExit WorkerPool::mainThreadExit_;
// A thread_local exists once its thread uses it: the program's start-up, on the main thread, does.
// The use reads what the constructor wrote, so no compiler can leave the construction out (clang
// drops a use that only takes the address, and with it the end at exit).
const bool WorkerPool::mainThreadExitWatched_ = mainThreadExit_.made();

WorkerPool::MainThreadExit::MainThreadExit() { mainThreadExitMade = true; }

bool WorkerPool::MainThreadExit::made() const { return mainThreadExitMade; }

WorkerPool::MainThreadExit::~MainThreadExit() {
    if (WorkerPool* pool = madePool.load()) {
        pool->shutDown(kExitGrace);
    } else {
        RunLoop::dropWorkAtExit();
    }
}

WorkerPool& WorkerPool::shared() {
    // Never destroyed: threads that the exit leaves running, and threads of others, may still hand
    // work over while the process ends.
    union Storage {
        Storage() : pool() {}
        ~Storage() {}
        WorkerPool pool;
    };
    static Storage storage;
    return storage.pool;
}

WorkerPool::WorkerPool() {
    // Singletons that jobs reach are made first, so that they are destroyed after the pool has
    // shut down at exit.
    Environment::current();
    RunLoop::instance();
    DispatchQueue::main();  // completions hop to it from the workers
    NotificationCenter::defaultCenter();
    // Jobs log as they end, also while the process exits.
    CrashReporter::shared();
    madePool = this;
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
    // Under the lock, so a pool shutting down meanwhile cannot miss the job.
    wake_.notify_one();
}

bool WorkerPool::waitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return idleChanged_.wait_for(lock, limit, [this] { return jobs_.empty() && running() == 0; });
}

void WorkerPool::addShutDownStep(std::function<void()> step) {
    if (!step) return;
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            shutDownSteps_.push_back(std::move(step));
            return;
        }
    }
    step();
}

bool WorkerPool::shutDown(std::chrono::milliseconds grace) {
    std::deque<std::function<void()>> dropped;
    std::vector<std::function<void()>> steps;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return !leftRunning_;
        stopping_ = true;
        dropped.swap(jobs_);
        steps.swap(shutDownSteps_);
    }
    wake_.notify_all();
    // Outside the lock: a dropped job's captures release whoever waits for that job, and may
    // submit again (which drops at once).
    dropped.clear();
    for (const auto& step : steps) step();
    // The main loop's work goes too, which releases the jobs waiting for the main queue.
    RunLoop::dropWorkAtExit();

    std::vector<std::thread> ended;
    {
        std::unique_lock lock(mutex_);
        if (!idleChanged_.wait_for(lock, grace, [this] { return running() == 0; })) {
            leftRunning_ = true;
            const std::size_t left = running();
            lock.unlock();
            CrashReporter::shared().log("worker pool: " + std::to_string(left) +
                                            " jobs still running as the process exits",
                                        CrashReporter::Echo::Always);
            return false;
        }
        ended.swap(threads_);
        idle_ = 0;
        ended_ = 0;
    }
    for (std::thread& thread : ended) thread.join();
    return true;
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        ++idle_;
        idleChanged_.notify_all();
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        --idle_;
        if (stopping_) {
            ++ended_;
            idleChanged_.notify_all();
            return;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        job = nullptr;  // its captures go before the lock is taken again
        lock.lock();
    }
}

}  // namespace pf
