#pragma once

#include "platform/reactive/Scheduler.h"

namespace pf {

// Runs every piece of work at once on the calling thread, ignoring delays: for tests that need
// no notion of time.
class ImmediateScheduler final : public Scheduler {
public:
    void schedule(std::function<void()> work) override { work(); }
    void schedule(double, std::function<void()> work) override { work(); }
    Date now() const override;
};

}  // namespace pf
