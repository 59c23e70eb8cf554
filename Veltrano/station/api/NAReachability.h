#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace pf {
class Reachability;
}

namespace app {

// Whether the station API can be reached: a probe of its host, asked at every use. Only a
// probe that finds the host unreachable says no; one not yet determined counts as reachable.
// One per sandbox. Thread-safe.
class NAReachability {
public:
    static NAReachability& gNAReachability();

    NAReachability() = default;
    NAReachability(const NAReachability&) = delete;
    NAReachability& operator=(const NAReachability&) = delete;

    bool isApiReachable();

private:
    // The probe of the configured host, made anew when the host changes.
    std::shared_ptr<pf::Reachability> apiReachability(const std::string& hostName);

    std::mutex mutex_;
    std::shared_ptr<pf::Reachability> apiReachability_;
};

}  // namespace app
