#pragma once

#include <atomic>

#include "platform/foundation/Clock.h"

namespace host {

// The demo's clock: the system's time plus a lead that only grows. A step that waits for time to
// pass (a quiet period after an activation, a finger resting on the screen) moves the lead on
// instead of sleeping, so what follows shows at once. Everything in the process reads this clock —
// the application, its timers on the main loop and the feed server — so all of it moves ahead
// together and never back.
class HostClock final : public pf::Clock {
public:
    pf::Date now() const override;

    // Seconds the clock runs ahead of the system's.
    double lead() const { return lead_.load(); }
    void runAhead(double seconds);

    // Lets `seconds` pass for the main loop: on the host's clock by running it ahead, on a
    // virtual clock by advancing it, on any other clock by waiting; then runs what fell due.
    static void letTimePass(double seconds);

private:
    std::atomic<double> lead_{0};
};

}  // namespace host
