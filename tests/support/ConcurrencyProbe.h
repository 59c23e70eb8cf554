#pragma once

#include <atomic>

namespace testsupport {

// Counts work in flight and remembers the most seen at once.
struct ConcurrencyProbe {
    std::atomic<int> inFlight{0};
    std::atomic<int> peak{0};

    void enter() {
        int now = ++inFlight;
        int seen = peak.load();
        while (now > seen && !peak.compare_exchange_weak(seen, now)) {
        }
    }
    void leave() { --inFlight; }
};

}  // namespace testsupport
