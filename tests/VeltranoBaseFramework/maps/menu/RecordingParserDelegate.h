#pragma once

#include <mutex>
#include <optional>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"

namespace testsupport {

// A map feed parser's delegate that records the last report, whether it came on the main
// thread, and whether any came at all. `Delegate` is the parser's protocol, `Result` its result.
template <class Delegate, class Result>
class RecordingParserDelegate : public Delegate {
public:
    void didFinishDownloadWithResult(const pf::Object& /*parser*/, const Result& r) override {
        const std::lock_guard lock(mutex);
        onMainThread = pf::RunLoop::isMainThread();
        result = r;
        ++reports;
        told = true;
    }
    void didFailWithError(const pf::Object& /*parser*/, const pf::Error& e) override {
        const std::lock_guard lock(mutex);
        onMainThread = pf::RunLoop::isMainThread();
        error = e;
        ++reports;
        told = true;
    }

    // Turns the main loop until a report came; false after `seconds`.
    bool waitUntilTold(double seconds = 15.0) {
        return pf::RunLoop::main().runUntil(
            [this] {
                const std::lock_guard lock(mutex);
                return told;
            },
            seconds);
    }

    std::mutex mutex;
    bool told = false;
    int reports = 0;
    bool onMainThread = false;
    std::optional<Result> result;
    pf::Error error;
};

// What a parser's completion block received.
template <class Result>
struct ParserBlockOutcome {
    std::mutex mutex;
    bool done = false;
    bool onMainThread = true;
    std::optional<Result> result;
    pf::Error error;

    void record(std::optional<Result> r, pf::Error e) {
        const std::lock_guard lock(mutex);
        onMainThread = pf::RunLoop::isMainThread();
        result = std::move(r);
        error = std::move(e);
        done = true;
    }
    bool waitUntilDone(double seconds = 15.0) {
        return pf::RunLoop::main().runUntil(
            [this] {
                const std::lock_guard lock(mutex);
                return done;
            },
            seconds);
    }
};

}  // namespace testsupport
