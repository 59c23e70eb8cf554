#pragma once

#include <functional>
#include <memory>

#include "platform/reactive/Scheduler.h"

namespace pf {

// A scheduler of any kind behind one value type, so that environments hold the main queue in
// the program and a manual or immediate scheduler in tests.
class AnyScheduler {
public:
    explicit AnyScheduler(std::shared_ptr<Scheduler> scheduler) : scheduler_(std::move(scheduler)) {}
    // The main dispatch queue, timed by the environment's clock.
    static AnyScheduler main();
    // Runs work at once on the calling thread, delays included.
    static AnyScheduler immediate();

    void schedule(std::function<void()> work) const { scheduler_->schedule(std::move(work)); }
    void schedule(double afterSeconds, std::function<void()> work) const {
        scheduler_->schedule(afterSeconds, std::move(work));
    }
    Date now() const { return scheduler_->now(); }

private:
    std::shared_ptr<Scheduler> scheduler_;
};

}  // namespace pf
