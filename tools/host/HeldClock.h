#pragma once

#include <memory>

#include "platform/foundation/Clock.h"

namespace host {

// The driver's touches and the screens' animations move on a virtual clock, from the real time;
// waiting for the network runs on the real one. The real clock comes back at the end of the scope.
class HeldClock {
public:
    HeldClock();
    ~HeldClock();
    HeldClock(const HeldClock&) = delete;
    HeldClock& operator=(const HeldClock&) = delete;

    // Holds the virtual clock again, never behind the real one.
    void hold() const;
    void release() const;

private:
    std::shared_ptr<pf::Clock> real_;
    std::shared_ptr<pf::VirtualClock> held_;
};

}  // namespace host
