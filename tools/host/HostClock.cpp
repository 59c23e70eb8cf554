/*
 * Adds an atomic lead to the system time and lets callers pass time in the way the current clock
 * allows.
 */
#include "tools/host/HostClock.h"

#include <chrono>
#include <memory>
#include <thread>

#include "platform/foundation/Environment.h"
#include "platform/foundation/RunLoop.h"

namespace host {

pf::Date HostClock::now() const { return pf::SystemClock().now().dateByAddingTimeInterval(lead_.load()); }

void HostClock::runAhead(double seconds) {
    // The negated test also turns away NaN, which would otherwise spoil the lead for good.
    if (!(seconds > 0)) return;
    double lead = lead_.load();
    // A failed exchange reloads lead, so concurrent advances of 1 and 2 seconds add up to 3.
    while (!lead_.compare_exchange_weak(lead, lead + seconds)) {
    }
}

void HostClock::letTimePass(double seconds) {
    if (!(seconds > 0)) return;
    const std::shared_ptr<pf::Clock> clock = pf::Environment::current().clockPtr();
    if (auto* host = dynamic_cast<HostClock*>(clock.get())) {
        host->runAhead(seconds);
    } else if (clock->isVirtual()) {
        pf::RunLoop::main().advance(seconds);
    } else {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
    pf::RunLoop::main().runUntilIdle();
}

}  // namespace host
