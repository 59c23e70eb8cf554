#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Date.h"

namespace pf {

class Timer;

// The main thread's loop: posted tasks and timers. Timers fire by the environment's clock, so
// with a virtual clock a test moves time with `advance` and the loop fires what falls due.
class RunLoop {
public:
    static RunLoop& main();

    // True on the thread that runs the main loop (the thread that first asked for it).
    static bool isMainThread();

    // Posts a task; thread-safe.
    void post(std::function<void()> task);

    // Runs posted tasks and due timers until none is ready; returns how many ran.
    std::size_t runUntilIdle();
    // Runs until `done` answers true or `realSeconds` of wall time have passed, waiting for tasks
    // posted from other threads; answers `done()`.
    bool runUntil(const std::function<bool()>& done, double realSeconds = 10.0);
    // Virtual clock only: moves the clock forward in steps, firing each timer at its fire date.
    void advance(double seconds);
    // Runs until `stop` (the demo's loop, on the real clock).
    void run();
    void stop();

    // Timers call these; user code uses pf::Timer.
    void addTimer(const std::shared_ptr<Timer>& timer);
    void removeTimer(const Timer* timer);

private:
    RunLoop();
    ~RunLoop();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pf
