#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/net/Reachability.h"

namespace pf {

// The network of the sandbox as a test or the demo sets it: a forced answer for a host name in
// place of resolving it. Running monitors of that host probe again at once. Thread-safe.
class ReachabilitySimulator {
public:
    static constexpr const char* kErrorDomain = "ReachabilitySimulator";

    // The network of the current sandbox.
    static std::shared_ptr<ReachabilitySimulator> current();

    // Reachable or not reachable; none goes back to resolving the name. A probe always comes to
    // an answer, so NotDetermined is refused.
    Error setStatus(const std::string& hostName, std::optional<Reachability::Status> status);
    std::optional<Reachability::Status> statusFor(const std::string& hostName) const;

private:
    friend class Reachability;
    void watch(const std::shared_ptr<Reachability>& monitor);

    mutable std::mutex mutex_;
    std::map<std::string, Reachability::Status, std::less<>> forced_;
    std::vector<std::weak_ptr<Reachability>> monitors_;
};

}  // namespace pf
