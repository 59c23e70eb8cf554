/*
 * Connects a caller's handler to the motion simulator: each start builds a fresh listener from the
 * queue and handler and attaches it, and a stop marks that listener as no longer running.
 */
#include "platform/services/Altimeter.h"

#include "platform/foundation/OperationQueue.h"
#include "platform/services/MotionError.h"

namespace pf {

bool Altimeter::isRelativeAltitudeAvailable() { return MotionSimulator::current()->relativeAltitudeAvailable(); }

Altimeter::Altimeter() : device_(MotionSimulator::current()) {}

Altimeter::~Altimeter() { stopRelativeAltitudeUpdates(); }

void Altimeter::startRelativeAltitudeUpdates(std::shared_ptr<OperationQueue> queue, Handler handler) {
    // Ends the earlier run before the checks, so a start that gets no further still leaves no old
    // updates running.
    stopRelativeAltitudeUpdates();
    if (!device_->relativeAltitudeAvailable() || !queue) return;
    if (!device_->motionAccessAllowed()) {
        queue->addOperation([handler = std::move(handler)] {
            if (handler) handler(std::nullopt, Error(MotionError::kDomain, MotionError::kMotionActivityNotAuthorized));
        });
        return;
    }
    auto listener = std::make_shared<MotionSimulator::Listener>();
    listener->queue = std::move(queue);
    listener->handler = std::move(handler);
    device_->attach(listener);
    updates_ = listener;
}

void Altimeter::stopRelativeAltitudeUpdates() {
    // The device was handed this same listener, so the flag tells it to stop; dropping the pointer
    // alone would not.
    if (updates_) updates_->running = false;
    updates_.reset();
}

}  // namespace pf
