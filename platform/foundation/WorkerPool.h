#pragma once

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
class WorkerPool {
public:
    static constexpr std::size_t kMaxThreads = 64;

    static WorkerPool& shared();

    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Runs `job` on a worker thread. Once the pool shuts down, jobs are dropped unrun.
    void submit(std::function<void()> job);

    // Waits until no job is queued or running, for at most `limit`; false if work remains. Lets a
    // caller that owns what running jobs reach (a sandbox, the process) end only once they are done.
    bool waitUntilIdle(std::chrono::milliseconds limit);

private:
    WorkerPool();
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idleChanged_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace pf
