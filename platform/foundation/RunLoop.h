#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace pf {

class Timer;
class WorkerPool;

// The main thread's loop: posted tasks and timers. Timers fire by the environment's clock, so
// with a virtual clock a test moves time with `advance` and the loop fires what falls due.
//
// The loop runs in one mode at a time: the default mode, or the tracking mode while the user
// drags or a scroll view decelerates. A task or timer belongs to modes and runs only while the
// loop is in one of them; the common modes are both. Work left waiting by the mode runs as soon
// as the loop is back in its mode (a repeating timer late by whole intervals fires once).
class RunLoop {
public:
    // Dates built by adding intervals to large second counts can differ in the last bit; a
    // timer this close to its fire date counts as due.
    static constexpr double kFireTolerance = 1e-6;

    static constexpr const char* kDefaultMode = "DefaultRunLoopMode";
    static constexpr const char* kTrackingMode = "TrackingRunLoopMode";
    // Not a mode the loop runs in: work in the common modes runs in the default and tracking modes.
    static constexpr const char* kCommonModes = "RunLoopCommonModes";

    // While it lives the loop runs in its mode (the latest scope alive wins); its end puts the
    // loop back in the mode it had before. Main thread only.
    class ModeScope {
    public:
        ModeScope(ModeScope&& other) noexcept;
        ModeScope& operator=(ModeScope&& other) noexcept;
        ~ModeScope();
        ModeScope(const ModeScope&) = delete;
        ModeScope& operator=(const ModeScope&) = delete;

    private:
        friend class RunLoop;
        explicit ModeScope(std::uint64_t id) : id_(id) {}
        std::uint64_t id_;  // 0 once moved from
    };

    static RunLoop& main();

    // True on the thread that runs the main loop (the thread that first asked for it).
    static bool isMainThread();

    // Posts a task that runs in the common modes; thread-safe.
    void post(std::function<void()> task);
    // Posts a task that runs only while the loop is in one of `modes`; thread-safe.
    void post(std::function<void()> task, std::vector<std::string> modes);
    // Runs `task` on the loop once `seconds` have passed on the environment's clock (in the
    // common modes); the loop keeps it until then. Thread-safe.
    void postAfter(double seconds, std::function<void()> task);

    // The mode the loop runs in now.
    std::string currentMode() const;
    [[nodiscard]] ModeScope enterMode(std::string mode);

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

    // Adds the timer in `mode` (a timer can be in several); Timer::scheduled adds it in the
    // default mode.
    void addTimer(const std::shared_ptr<Timer>& timer, const std::string& mode = kDefaultMode);
    // Timers call this when they are invalidated.
    void removeTimer(const Timer* timer);

private:
    // The worker pool makes the loop before its threads, and has it drop its work at exit.
    friend class WorkerPool;
    static RunLoop& instance();
    // As the process exits, before anything static is destroyed: drops the tasks and timers
    // waiting (whose captures go while all they may reach still exists; work waiting for them is
    // released), and every later one at once. Does nothing when the loop was never made.
    static void dropWorkAtExit();

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    void schedule(const std::shared_ptr<Timer>& timer, bool retain, const std::string& mode);
    void leaveMode(std::uint64_t id);
    bool runOneTask();
    bool fireOneTimer();
    std::optional<Date> nextFireDate();
    // Waits at most `realSeconds` for a posted task (or a stop, when `wakeOnStop`).
    void waitForWork(double realSeconds, bool wakeOnStop);

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pf
