#pragma once

#include <functional>

#include "platform/foundation/Date.h"

namespace pf {

// Where and when an effect's deliveries run.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual void schedule(std::function<void()> work) = 0;
    virtual void schedule(double afterSeconds, std::function<void()> work) = 0;
    virtual Date now() const = 0;
};

}  // namespace pf
