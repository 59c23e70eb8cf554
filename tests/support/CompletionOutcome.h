#pragma once

#include <mutex>
#include <tuple>

#include "platform/foundation/RunLoop.h"

namespace testsupport {

// What one completion block received, and whether it ran on the main thread. `wait` turns the
// main run loop until the block has run, so completions posted to the main queue arrive too.
template <class... Values>
struct CompletionOutcome {
    std::mutex mutex;
    bool done = false;
    bool onMainThread = false;
    std::tuple<Values...> values;

    auto receiver() {
        return [this](Values... received) {
            const std::lock_guard lock(mutex);
            values = std::make_tuple(std::move(received)...);
            onMainThread = pf::RunLoop::isMainThread();
            done = true;
        };
    }
    bool wait(double realSeconds = 15.0) {
        return pf::RunLoop::main().runUntil(
            [this] {
                const std::lock_guard lock(mutex);
                return done;
            },
            realSeconds);
    }
};

}  // namespace testsupport
