#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Date.h"

namespace pf {

class Timer;
class WorkerPool;

// The main thread's loop: posted tasks and timers. Timers fire by the environment's clock, so
// with a virtual clock a test moves time with `advance` and the loop fires what falls due.
class RunLoop {
public:
    // Dates built by adding intervals to large second counts can differ in the last bit; a
    // timer this close to its fire date counts as due.
    static constexpr double kFireTolerance = 1e-6;

    static RunLoop& main();

    // True on the thread that runs the main loop (the thread that first asked for it).
    static bool isMainThread();

    // Posts a task; thread-safe.
    void post(std::function<void()> task);
    // Runs `task` on the loop once `seconds` have passed on the environment's clock; the loop
    // keeps it until then. Thread-safe.
    void postAfter(double seconds, std::function<void()> task);

    // Runs posted tasks and due timers until none is ready; returns how many ran.
    std::size_t runUntilIdle();
    // Runs until `done` answers true or `realSeconds` of wall time have passed, waiting for tasks
    // posted from other threads; answers `done()`.
    bool runUntil(const std::function<bool()>& done, double realSeconds = 10.0);
    // Virtual clock only: moves the clock forward in steps, firing each timer at its fire date.
    // Throws pf::Exception when the environment's clock is not virtual.
    void advance(double seconds);
    // Runs until `stop` (the demo's loop, on the real clock).
    void run();
    // Makes `run` return after its current task; a stop asked before `run` makes it return at once.
    void stop();

    // Timers call these; user code uses pf::Timer.
    void addTimer(const std::shared_ptr<Timer>& timer);
    void removeTimer(const Timer* timer);

private:
    // The worker pool makes the loop before its threads, so the loop outlives them.
    friend class WorkerPool;
    static RunLoop& instance();

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    void schedule(const std::shared_ptr<Timer>& timer, bool retain);
    bool runOneTask();
    bool fireOneTimer();
    std::optional<Date> nextFireDate();
    // Waits at most `realSeconds` for a posted task (or a stop, when `wakeOnStop`).
    void waitForWork(double realSeconds, bool wakeOnStop);

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pf
