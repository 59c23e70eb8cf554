#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/services/AltitudeData.h"
#include "platform/services/MotionActivity.h"

namespace pf {

class OperationQueue;

// The motion hardware of the sandbox's device as a test or the demo scripts it: whether it has
// a barometer and an activity record, whether the user allowed motion access, the recorded
// activities, and barometer readings for the running altimeters. Impossible input is refused
// with an error and changes nothing. Thread-safe.
class MotionSimulator {
public:
    static constexpr const char* kErrorDomain = "MotionSimulator";
    // Air pressure a barometer on earth can read, in kilopascals.
    static constexpr double kLowestPressure = 1;
    static constexpr double kHighestPressure = 200;

    // The hardware of the current sandbox.
    static std::shared_ptr<MotionSimulator> current();

    void setRelativeAltitudeAvailable(bool available);
    void setActivityAvailable(bool available);
    void setMotionAccessAllowed(bool allowed);
    // Refused unless ordered by start date.
    Error setActivities(std::vector<MotionActivity> activities);

    // A reading for every running altimeter, taken now. Refused for a non-finite altitude or a
    // pressure outside what a barometer on earth reads, and on a device without a barometer.
    Error deliverAltitude(double relativeAltitude, double pressure);

    bool relativeAltitudeAvailable() const;
    bool activityAvailable() const;
    bool motionAccessAllowed() const;
    std::vector<MotionActivity> activities() const;
    // Altimeters whose updates run.
    std::size_t runningAltimeters() const;

    MotionSimulator() = default;
    MotionSimulator(const MotionSimulator&) = delete;
    MotionSimulator& operator=(const MotionSimulator&) = delete;

private:
    friend class Altimeter;
    // The updates of one altimeter: readings go to `handler` on `queue` while `running`.
    struct Listener {
        std::shared_ptr<OperationQueue> queue;
        std::function<void(std::optional<AltitudeData>, Error)> handler;
        std::atomic<bool> running{true};
    };

    void attach(const std::shared_ptr<Listener>& listener);
    bool read(bool MotionSimulator::*flag) const {
        std::lock_guard lock(mutex_);
        return this->*flag;
    }
    void write(bool MotionSimulator::*flag, bool value) {
        std::lock_guard lock(mutex_);
        this->*flag = value;
    }

    mutable std::mutex mutex_;
    bool relativeAltitudeAvailable_ = true;
    bool activityAvailable_ = true;
    bool motionAccessAllowed_ = true;
    std::vector<MotionActivity> activities_;
    std::vector<std::weak_ptr<Listener>> listeners_;
};

}  // namespace pf
