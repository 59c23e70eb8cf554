#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/services/AnalyticsEvent.h"

namespace pf {

// The analytics event sink of the sandbox: configured once per process, it records the events
// in the order they were logged, which is what a test or the demo reads; nothing leaves the
// process. An event name is 1 to 40 letters, digits and underscores, starting with a letter;
// parameter values are texts, numbers or booleans. Events that break these rules are dropped
// with a log line. Thread-safe.
class AnalyticsSink {
public:
    static constexpr std::size_t kMaximumNameLength = 40;

    // The sink of the current sandbox.
    static AnalyticsSink& shared();

    // The one configuration call; a second is ignored with a log line.
    void configure();
    bool isConfigured() const;

    void logEvent(const std::string& name, Dictionary parameters = {});
    std::vector<AnalyticsEvent> events() const;

private:
    mutable std::mutex mutex_;
    bool configured_ = false;
    std::vector<AnalyticsEvent> events_;
};

}  // namespace pf
