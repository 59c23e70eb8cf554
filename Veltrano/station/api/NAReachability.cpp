/*
 * Answers whether the configured station host can be reached, with one probe kept between calls
 * and replaced when the host name differs from the probe's own.
 */
#include "Veltrano/station/api/NAReachability.h"

#include "Veltrano/station/api/StationSettings.h"
#include "platform/foundation/SandboxShared.h"
#include "platform/net/Reachability.h"

namespace app {

NAReachability& NAReachability::gNAReachability() {
    return *pf::sandboxShared<NAReachability>([] { return std::make_shared<NAReachability>(); });
}

std::shared_ptr<pf::Reachability> NAReachability::apiReachability(const std::string& hostName) {
    std::lock_guard lock(mutex_);
    if (!apiReachability_ || apiReachability_->hostName() != hostName)
        apiReachability_ = pf::Reachability::reachabilityWithHostName(hostName);
    // The caller gets its own shared pointer, so the status can be read after the lock is
    // released, even if another thread replaces the probe meanwhile.
    return apiReachability_;
}

bool NAReachability::isApiReachable() {
    const std::string host = StationSettings::current().hostName();
    // Without a host there is nothing to probe; the request itself fails for want of settings.
    if (host.empty()) return true;
    return apiReachability(host)->currentReachabilityStatus() != pf::Reachability::Status::NotReachable;
}

}  // namespace app
