#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/services/AltitudeData.h"
#include "platform/services/MotionSimulator.h"

namespace pf {

class OperationQueue;

// The device barometer. Readings come from the sandbox's motion hardware (pf::MotionSimulator)
// while updates run, each handed to the handler on the queue given at the start. Dropping the
// altimeter stops its updates.
class Altimeter {
public:
    using Handler = std::function<void(std::optional<AltitudeData> data, Error error)>;

    // Whether the current sandbox's device has a barometer.
    static bool isRelativeAltitudeAvailable();

    Altimeter();
    ~Altimeter();
    Altimeter(const Altimeter&) = delete;
    Altimeter& operator=(const Altimeter&) = delete;

    // Replaces running updates. Without a barometer nothing starts; without motion access the
    // handler hears MotionError::kMotionActivityNotAuthorized.
    void startRelativeAltitudeUpdates(std::shared_ptr<OperationQueue> queue, Handler handler);
    void stopRelativeAltitudeUpdates();

private:
    const std::shared_ptr<MotionSimulator> device_;
    std::shared_ptr<MotionSimulator::Listener> updates_;  // registered with the device while running
};

}  // namespace pf
