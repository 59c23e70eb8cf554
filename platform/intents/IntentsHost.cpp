/*
 * Drives extension calls from the main thread: work goes to a global queue while the main loop
 * spins until a condition holds or time runs out. It also reports calls that completed repeatedly,
 * and writes resolution results into an intent's parameters.
 */
#include "platform/intents/IntentsHost.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/intents/PlacemarkObject.h"

namespace pf {

// A time-out does not cancel the work, which may still complete later; its state must therefore
// outlive this call.
bool IntentsHost::runOnWorker(std::function<void()> work, const std::function<bool()>& done) const {
    DispatchQueue::global().async(std::move(work));
    return RunLoop::main().runUntil(done, timeout_);
}

Error IntentsHost::finish() {
    // Lets pending main-loop work deliver late completions before the counts are read.
    RunLoop::main().runUntilIdle();
    std::string twice;
    for (const Record& call : calls_) {
        if (call.completions() <= 1) continue;
        // Completion counts of 2, 1 and 3 for calls a, b and c give "a, c".
        twice += (twice.empty() ? "" : ", ") + call.name;
    }
    if (twice.empty()) return {};
    return Error::withDescription(kErrorDomain, kSecondCompletion, "completed more than once: " + twice);
}

void IntentsHost::apply(const PlacemarkResolutionResult& result, Intent& intent, std::string_view parameter) {
    switch (result.kind()) {
        case ResolutionKind::success:
            // Guards front(), which needs a non-empty list.
            if (result.placemarks().empty()) return;
            return intent.parameters().setValue(parameter,
                                                Value(std::make_shared<PlacemarkObject>(result.placemarks().front())));
        case ResolutionKind::notRequired:
            // A null value makes setValue erase the entry.
            return intent.parameters().setValue(parameter, Value());
        default:
            return;
    }
}

void IntentsHost::apply(const BooleanResolutionResult& result, Intent& intent, std::string_view parameter) {
    switch (result.kind()) {
        case ResolutionKind::success:
            if (!result.value()) return;
            return intent.parameters().setValue(parameter, Value(*result.value()));
        case ResolutionKind::notRequired:
            return intent.parameters().setValue(parameter, Value());
        default:
            return;
    }
}

}  // namespace pf
