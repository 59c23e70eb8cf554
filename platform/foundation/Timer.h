#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "platform/foundation/Date.h"

namespace pf {

class RunLoop;

// A timer on the main run loop, firing by the environment's clock.
//
// Ownership: the loop holds a timer only weakly. It lives as long as its owner keeps the
// pointer that `scheduled` returns; dropping that pointer invalidates it, so a callback that
// captures its owner never outlives it. `invalidate` stops it earlier. (Fire-and-forget work
// after a delay goes through `RunLoop::postAfter` or `DispatchQueue::after` instead.)
//
// A repeating timer keeps its rhythm (next fire date = last fire date + interval); when it is
// late by a whole interval or more it fires once and reschedules from now.
class Timer {
    struct Private {
        explicit Private() = default;
    };

public:
    // Shortest interval of a repeating timer, so that one can never keep the loop busy.
    static constexpr double kMinimumRepeatInterval = 0.0001;

    // Fires `callback` on the main thread `interval` seconds from now, and every `interval`
    // after that when `repeats`.
    [[nodiscard]] static std::shared_ptr<Timer> scheduled(double interval, bool repeats,
                                                          std::function<void()> callback);
    // The same timer, not yet on the loop: RunLoop::addTimer puts it there in the modes it names.
    [[nodiscard]] static std::shared_ptr<Timer> timerWithTimeInterval(double interval, bool repeats,
                                                                      std::function<void()> callback);

    Timer(Private, double interval, bool repeats, std::function<void()> callback);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void invalidate();
    // False once invalidated, and for a one-shot timer once it has fired.
    bool isValid() const { return valid_.load(); }
    Date fireDate() const { return Date(fireDate_.load()); }
    double timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }

private:
    friend class RunLoop;

    const double interval_;
    const bool repeats_;
    const std::function<void()> callback_;
    std::atomic<bool> valid_{true};
    std::atomic<double> fireDate_;
};

}  // namespace pf
