/*
 * Answers queries for recorded motion activities from the simulated device that was current when
 * the manager was built. The record is filtered on the calling thread, and the result or an error
 * then reaches the handler through the given queue.
 */
#include "platform/services/MotionActivityManager.h"

#include <algorithm>

#include "platform/foundation/OperationQueue.h"
#include "platform/services/MotionError.h"
#include "platform/services/MotionSimulator.h"

namespace pf {

bool MotionActivityManager::isActivityAvailable() { return MotionSimulator::current()->activityAvailable(); }

MotionActivityManager::MotionActivityManager() : device_(MotionSimulator::current()) {}

void MotionActivityManager::queryActivityStarting(Date start, Date end, std::shared_ptr<OperationQueue> queue,
                                                  QueryHandler handler) const {
    // Without a queue the query ends here and the handler is not called.
    if (!queue) return;
    std::vector<MotionActivity> found;
    Error error;
    if (!device_->activityAvailable()) {
        error = Error(MotionError::kDomain, MotionError::kMotionActivityNotAvailable);
    } else if (!device_->motionAccessAllowed()) {
        error = Error(MotionError::kDomain, MotionError::kMotionActivityNotAuthorized);
    } else {
        for (const MotionActivity& activity : device_->activities()) {
            // Only the start date counts, so an activity begun before `start` is left out even if
            // it was still going on then.
            if (activity.startDate >= start && activity.startDate <= end) found.push_back(activity);
        }
    }
    queue->addOperation([handler = std::move(handler), found = std::move(found), error] {
        if (handler) handler(found, error);
    });
}

}  // namespace pf
