#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace testsupport {

// Holds the work that waits on it (an operation, a server's answer) until the test opens it, at
// the latest when the gate goes, so a test that stops early never leaves a thread waiting. The
// waiting work keeps the gate's state, so it may outlive the gate.
class Gate {
public:
    Gate() = default;
    ~Gate() { open(); }
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    void open() {
        {
            std::lock_guard lock(state_->mutex);
            state_->open = true;
        }
        state_->changed.notify_all();
    }

    void wait() const { wait(*state_); }
    std::function<void()> waiter() const {
        return [state = state_] { wait(*state); };
    }
    // How many have come to the gate so far, held or let through.
    int arrivals() const {
        std::lock_guard lock(state_->mutex);
        return state_->arrivals;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        int arrivals = 0;
    };
    static void wait(State& state) {
        std::unique_lock lock(state.mutex);
        ++state.arrivals;
        state.changed.wait(lock, [&] { return state.open; });
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace testsupport
