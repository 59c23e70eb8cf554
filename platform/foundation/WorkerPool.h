#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pf {

// The worker threads behind the serial, concurrent and operation queues. A thread is added only
// when a job finds none idle, up to `kMaxThreads`, so work that blocks on other queued work
// (a `sync`, a wait for an operation) still finds a thread to run that work. Idle threads stay.
//
// The pool is never destroyed. When the process exits on its main thread, before any object with
// static storage duration goes, the main loop drops its work and the pool shuts down: the jobs
// still queued are dropped (which releases whoever waits for them), and the exit waits up to
// `kExitGrace` for the running ones, so no job reaches an object the exit has destroyed.
class WorkerPool {
public:
    static constexpr std::size_t kMaxThreads = 64;
    static constexpr std::chrono::seconds kExitGrace{5};

    static WorkerPool& shared();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs `job` on a worker thread. Once the pool has shut down, jobs are dropped unrun.
    void submit(std::function<void()> job);

    // Waits until no job is queued or running, for at most `limit`; false if work remains. Lets a
    // caller that owns what running jobs reach (a sandbox, the process) end only once they are done.
    bool waitUntilIdle(std::chrono::milliseconds limit);

    // Runs `step` as the pool starts to shut down, before it waits for the running jobs: for
    // whatever those jobs may be waiting on, such as transfers in flight. A step added after the
    // shut-down runs at once.
    void addShutDownStep(std::function<void()> step);

    // Drops the queued jobs and every later one, runs the shut-down steps, has the main loop drop
    // its work, then waits up to `grace` for the running jobs; false if some still run (their
    // threads are left to end with the process). The exit calls it.
    bool shutDown(std::chrono::milliseconds grace);
    // True once the pool has shut down and left jobs running.
    bool leftJobsRunning() const { return leftRunning_; }

private:
    // Made on the main thread as the program starts; its end, as the main thread exits and before
    // anything static is destroyed, shuts the pool down.
    struct MainThreadExit {
        MainThreadExit();
        MainThreadExit(const MainThreadExit&) = delete;
        MainThreadExit& operator=(const MainThreadExit&) = delete;
        ~MainThreadExit();
        bool made() const;
    };
    static thread_local MainThreadExit mainThreadExit_;
    static const bool mainThreadExitWatched_;

    WorkerPool();
    void work();
    // Running jobs, under `mutex_`.
    std::size_t running() const { return threads_.size() - idle_ - ended_; }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idleChanged_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::vector<std::function<void()>> shutDownSteps_;
    std::size_t idle_ = 0;
    std::size_t ended_ = 0;
    bool stopping_ = false;
    std::atomic<bool> leftRunning_{false};
};

}  // namespace pf
