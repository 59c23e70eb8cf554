#pragma once

#include <chrono>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/WorkerPool.h"

namespace testsupport {

// Waits, on the main thread, until the work under way has ended: no job on the workers and
// nothing left on the main queue, which a job's completion may still have posted and whose work
// may start more jobs. For checks that something did not happen once the work that could make it
// happen is over; false when the workers are still busy after `seconds`. The main loop turns
// meanwhile, so a job waiting on the main queue is not held up.
[[nodiscard]] inline bool workDone(double seconds = 30) {
    auto& loop = pf::RunLoop::main();
    do {
        if (!loop.runUntil([] { return pf::WorkerPool::shared().waitUntilIdle(std::chrono::milliseconds(0)); }, seconds))
            return false;
    } while (loop.runUntilIdle() > 0);
    return true;
}

}  // namespace testsupport
