#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/services/MotionActivity.h"

namespace pf {

class MotionSimulator;
class OperationQueue;

// The device's record of motion activities, from the sandbox's motion hardware (pf::MotionSimulator).
class MotionActivityManager {
public:
    using QueryHandler = std::function<void(std::vector<MotionActivity> activities, Error error)>;

    // Whether the current sandbox's device records activities.
    static bool isActivityAvailable();

    MotionActivityManager();

    // The activities that started from `start` to `end` (both included), handed to `handler` on
    // `queue`; MotionError::kMotionActivityNotAvailable without the hardware,
    // kMotionActivityNotAuthorized without motion access.
    void queryActivityStarting(Date start, Date end, std::shared_ptr<OperationQueue> queue, QueryHandler handler) const;

private:
    const std::shared_ptr<MotionSimulator> device_;
};

}  // namespace pf
