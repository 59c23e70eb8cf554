/*
 * Keeps the scripted state of the motion hardware behind one mutex and passes barometer readings
 * to the attached altimeters. The setters and getters of the three flags go through write and
 * read, which take the lock. An altimeter joins through attach, and deliverAltitude later finds it
 * in the list and puts the reading on the listener's own queue. Handlers are never called under
 * the mutex, so a handler may call back into the simulator.
 */
#include "platform/services/MotionSimulator.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SandboxShared.h"

namespace pf {

namespace {

Error refusal(std::string reason) { return Error::withDescription(MotionSimulator::kErrorDomain, 1, std::move(reason)); }

}  // namespace

std::shared_ptr<MotionSimulator> MotionSimulator::current() {
    return sandboxShared<MotionSimulator>([] { return std::make_shared<MotionSimulator>(); });
}

// Switching the barometer off leaves the listeners attached: deliverAltitude tests the flag on
// each call, so readings resume once it is on again.
void MotionSimulator::setRelativeAltitudeAvailable(bool available) {
    write(&MotionSimulator::relativeAltitudeAvailable_, available);
}

void MotionSimulator::setActivityAvailable(bool available) { write(&MotionSimulator::activityAvailable_, available); }

void MotionSimulator::setMotionAccessAllowed(bool allowed) { write(&MotionSimulator::motionAccessAllowed_, allowed); }

Error MotionSimulator::setActivities(std::vector<MotionActivity> activities) {
    // Equal start dates pass, as does an empty list. The check needs no lock because it looks at
    // the argument alone, and a refusal leaves the old activities in place.
    const bool ordered = std::is_sorted(activities.begin(), activities.end(),
                                        [](const MotionActivity& a, const MotionActivity& b) { return a.startDate < b.startDate; });
    if (!ordered) return refusal("activities out of order");
    std::lock_guard lock(mutex_);
    activities_ = std::move(activities);
    return {};
}

Error MotionSimulator::deliverAltitude(double relativeAltitude, double pressure) {
    if (!std::isfinite(relativeAltitude)) return refusal("a non-finite altitude");
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too. 101.3 passes, 0.5 and 250 do not.
    if (!(pressure >= kLowestPressure && pressure <= kHighestPressure)) return refusal("a pressure no barometer on earth reads");
    std::vector<std::shared_ptr<Listener>> running;
    {
        std::lock_guard lock(mutex_);
        if (!relativeAltitudeAvailable_) return refusal("the device has no barometer");
        // Listeners that were stopped or destroyed are dropped here, which keeps the list from
        // growing with dead entries.
        std::erase_if(listeners_, [](const std::weak_ptr<Listener>& l) {
            auto listener = l.lock();
            return !listener || !listener->running;
        });
        for (const auto& weak : listeners_) running.push_back(weak.lock());
    }
    const AltitudeData data{relativeAltitude, pressure, Date::now()};
    for (const auto& listener : running) {
        // The operation shares ownership of the listener, so it outlives the wait in the queue.
        // `running` is tested again because the altimeter may have been stopped after the reading
        // was queued.
        listener->queue->addOperation([listener, data] {
            if (listener->running && listener->handler) listener->handler(data, Error());
        });
    }
    return {};
}

bool MotionSimulator::relativeAltitudeAvailable() const { return read(&MotionSimulator::relativeAltitudeAvailable_); }

bool MotionSimulator::activityAvailable() const { return read(&MotionSimulator::activityAvailable_); }

bool MotionSimulator::motionAccessAllowed() const { return read(&MotionSimulator::motionAccessAllowed_); }

std::vector<MotionActivity> MotionSimulator::activities() const {
    std::lock_guard lock(mutex_);
    return activities_;
}

std::size_t MotionSimulator::runningAltimeters() const {
    std::lock_guard lock(mutex_);
    // Dead entries may still be in the list, so they are skipped in the count and left for
    // deliverAltitude to remove.
    return static_cast<std::size_t>(std::count_if(listeners_.begin(), listeners_.end(), [](const std::weak_ptr<Listener>& l) {
        auto listener = l.lock();
        return listener && listener->running;
    }));
}

// The list holds weak pointers, so being attached does not keep a listener alive.
void MotionSimulator::attach(const std::shared_ptr<Listener>& listener) {
    std::lock_guard lock(mutex_);
    listeners_.push_back(listener);
}

}  // namespace pf
