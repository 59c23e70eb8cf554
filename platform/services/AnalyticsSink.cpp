/*
 * Checks analytics events and records them in memory. logEvent tests the name and then the
 * parameters, and appends only an event that passes whole. One mutex guards the configured flag
 * and the event list, and events() hands out a copy made under it, so a reader can walk the result
 * while others log.
 */
#include "platform/services/AnalyticsSink.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Log.h"
#include "platform/foundation/SandboxShared.h"

namespace pf {

namespace {

// The casts to unsigned char matter because the character tests are undefined for negative values.
// "cart_2" passes, while "2cart" and "_cart" fail on their first character.
bool isEventName(const std::string& name) {
    if (name.empty() || name.size() > AnalyticsSink::kMaximumNameLength) return false;
    if (!std::isalpha(static_cast<unsigned char>(name.front()))) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

bool isParameterValue(const Value& value) {
    return value.string() || value.isNumber() || value.type() == Value::Type::Bool;
}

}  // namespace

AnalyticsSink& AnalyticsSink::shared() {
    return *sandboxShared<AnalyticsSink>([] { return std::make_shared<AnalyticsSink>(); });
}

void AnalyticsSink::configure() {
    std::lock_guard lock(mutex_);
    if (configured_) {
        Log::write("Analytics are configured already; the second configuration is ignored");
        return;
    }
    configured_ = true;
}

bool AnalyticsSink::isConfigured() const {
    std::lock_guard lock(mutex_);
    return configured_;
}

void AnalyticsSink::logEvent(const std::string& name, Dictionary parameters) {
    if (!isEventName(name)) {
        Log::write("Analytics event dropped: \"" + name + "\" is no event name");
        return;
    }
    // One unsuitable value drops the whole event, not just that parameter; an empty dictionary
    // passes.
    for (const auto& [key, value] : parameters) {
        if (isParameterValue(value)) continue;
        Log::write("Analytics event \"" + name + "\" dropped: parameter \"" + key + "\" is no text, number or boolean");
        return;
    }
    std::lock_guard lock(mutex_);
    events_.push_back(AnalyticsEvent{name, std::move(parameters)});
}

std::vector<AnalyticsEvent> AnalyticsSink::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

}  // namespace pf
