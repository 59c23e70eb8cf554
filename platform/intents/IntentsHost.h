#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/intents/BooleanResolutionResult.h"
#include "platform/intents/Intent.h"
#include "platform/intents/PlacemarkResolutionResult.h"

namespace pf {

// Calls an intents extension as the system's intents host does while the user edits an intent:
// each call runs on a worker thread, and the main loop keeps running meanwhile (platform services
// such as the geocoder answer there) until the call's completion arrives or the time-out passes.
// A call that never completes, or completes twice, is a host error: reported, never ignored.
// Use from the main thread.
class IntentsHost {
public:
    static constexpr const char* kErrorDomain = "pf.IntentsHost";
    enum ErrorCode { kNoCompletion = 1, kSecondCompletion = 2 };
    static constexpr double kDefaultTimeout = 10;

    explicit IntentsHost(double timeoutSeconds = kDefaultTimeout) : timeout_(timeoutSeconds) {}

    // Runs `invoke` on a worker with a completion for its result; the result, or none with
    // `error` set when no completion came in time. `name` labels the call in errors.
    template <class Result>
    std::optional<Result> call(const std::string& name, std::function<void(std::function<void(Result)>)> invoke,
                               Error* error = nullptr);

    // Runs the main loop until idle, then reports every call that completed more than once
    // (also late completions of calls that timed out); an empty error when none did.
    Error finish();

    // What the host keeps of a resolution: a resolved placemark becomes the parameter; "not
    // required" clears it, so an intent that follows the device keeps no old place; any other
    // outcome leaves it as it was.
    static void apply(const PlacemarkResolutionResult& result, Intent& intent, std::string_view parameter);
    // A resolved value becomes the parameter; "not required" clears it.
    static void apply(const BooleanResolutionResult& result, Intent& intent, std::string_view parameter);

private:
    template <class Result>
    struct Call {
        std::mutex mutex;
        std::optional<Result> result;
        int completions = 0;
    };
    struct Record {
        std::string name;
        std::function<int()> completions;
    };

    // Runs `work` on a worker and the main loop until `done`; false on time-out.
    bool runOnWorker(std::function<void()> work, const std::function<bool()>& done) const;

    double timeout_;
    std::vector<Record> calls_;
};

template <class Result>
std::optional<Result> IntentsHost::call(const std::string& name,
                                        std::function<void(std::function<void(Result)>)> invoke, Error* error) {
    auto state = std::make_shared<Call<Result>>();
    calls_.push_back({name, [state] {
                          std::lock_guard lock(state->mutex);
                          return state->completions;
                      }});
    auto completion = [state](Result result) {
        std::lock_guard lock(state->mutex);
        if (++state->completions == 1) state->result = std::move(result);
    };
    const bool completed = runOnWorker([invoke = std::move(invoke), completion] { invoke(completion); }, [state] {
        std::lock_guard lock(state->mutex);
        return state->completions > 0;
    });
    if (!completed) {
        if (error) *error = Error::withDescription(kErrorDomain, kNoCompletion, name + ": no completion in time");
        return std::nullopt;
    }
    std::lock_guard lock(state->mutex);
    return state->result;
}

}  // namespace pf
