#pragma once

#include "platform/reactive/Scheduler.h"

namespace pf {

// Posts to the main dispatch queue; delays run on the environment's clock.
class MainQueueScheduler final : public Scheduler {
public:
    void schedule(std::function<void()> work) override;
    void schedule(double afterSeconds, std::function<void()> work) override;
    Date now() const override;
};

}  // namespace pf
