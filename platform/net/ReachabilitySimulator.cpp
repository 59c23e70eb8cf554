/*
 * Holds the forced answers by host name and weak references to the monitors that were started. A
 * probe reads its answer through `statusFor`; `setStatus` changes the answer and then has the
 * monitors of that host probe again, so that they pick it up.
 */
#include "platform/net/ReachabilitySimulator.h"

#include <algorithm>

#include "platform/foundation/SandboxShared.h"

namespace pf {

std::shared_ptr<ReachabilitySimulator> ReachabilitySimulator::current() {
    return sandboxShared<ReachabilitySimulator>([] { return std::make_shared<ReachabilitySimulator>(); });
}

Error ReachabilitySimulator::setStatus(const std::string& hostName, std::optional<Reachability::Status> status) {
    if (status == Reachability::Status::NotDetermined)
        return Error::withDescription(kErrorDomain, 1, "a probe always comes to an answer");
    // Strong references keep the monitors alive until their probes are queued, which happens after
    // the lock is released.
    std::vector<std::shared_ptr<Reachability>> affected;
    {
        std::lock_guard lock(mutex_);
        if (status) {
            forced_[hostName] = *status;
        } else {
            forced_.erase(hostName);
        }
        // Dead monitors are dropped only here, so `monitors_` can hold expired entries between two
        // calls.
        std::erase_if(monitors_, [](const std::weak_ptr<Reachability>& m) { return m.expired(); });
        for (const auto& weak : monitors_) {
            auto monitor = weak.lock();
            if (monitor && monitor->hostName() == hostName) affected.push_back(std::move(monitor));
        }
    }
    for (const auto& monitor : affected) monitor->probeInBackground();
    return {};
}

std::optional<Reachability::Status> ReachabilitySimulator::statusFor(const std::string& hostName) const {
    std::lock_guard lock(mutex_);
    const auto found = forced_.find(hostName);
    return found == forced_.end() ? std::nullopt : std::optional<Reachability::Status>(found->second);
}

void ReachabilitySimulator::watch(const std::shared_ptr<Reachability>& monitor) {
    std::lock_guard lock(mutex_);
    monitors_.push_back(monitor);
}

}  // namespace pf

