#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Date.h"

namespace pf {
class Timer;
}

namespace pf::ui {

// Drives a motion frame by frame on the main loop: about 60 times a second, in the common modes
// so that it also runs while the loop tracks a drag, the callback is handed the seconds since
// `start`. It stops when the callback answers false, on `stop`, or when the ticker goes.
class FrameTicker {
public:
    static constexpr double kFrameInterval = 1.0 / 60.0;

    // Answers whether to go on.
    using Step = std::function<bool(double elapsed)>;

    FrameTicker() = default;
    ~FrameTicker();
    FrameTicker(const FrameTicker&) = delete;
    FrameTicker& operator=(const FrameTicker&) = delete;

    // Replaces a running motion.
    void start(Step step);
    void stop();
    bool isRunning() const { return timer_ != nullptr; }

private:
    void tick();

    std::shared_ptr<Timer> timer_;
    Step step_;
    Date started_;
};

}  // namespace pf::ui
