#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace pf {

class DispatchQueue;
class ReachabilitySimulator;
class Timer;

// Whether a host can be reached, judged as the platform's probe does: a host name that resolves
// counts as reachable (the sandbox's pf::ReachabilitySimulator can say otherwise). Read on demand,
// or run as a monitor that posts kChangedNotification (sender: this probe) on the main queue
// whenever the status changes.
class Reachability : public std::enable_shared_from_this<Reachability> {
    struct Key {
        explicit Key() = default;
    };

public:
    enum class Status { NotDetermined, NotReachable, Reachable };

    static constexpr const char* kChangedNotification = "ReachabilityChangedNotification";
    // Seconds between the probes of a running monitor.
    static constexpr double kMonitorInterval = 10;

    static std::shared_ptr<Reachability> reachabilityWithHostName(std::string hostName);
    // Use `reachabilityWithHostName`; the key keeps construction to it.
    Reachability(Key, std::string hostName, std::shared_ptr<ReachabilitySimulator> simulator);
    ~Reachability();
    Reachability(const Reachability&) = delete;
    Reachability& operator=(const Reachability&) = delete;

    const std::string& hostName() const { return hostName_; }

    // Probes now, on the calling thread (resolving the name may take a moment); also updates `status`.
    Status currentReachabilityStatus();

    // Probes at once on a worker, then every kMonitorInterval seconds and whenever the sandbox's
    // simulator changes its answer for this host. A second start changes nothing.
    void startNotifier();
    void stopNotifier();
    // The last status a probe found: NotDetermined before the first answer.
    Status status() const;

private:
    friend class ReachabilitySimulator;

    Status probe() const;
    // Probes on a worker; one probe at a time, so answers are recorded in the order asked.
    void probeInBackground();
    void record(Status found);

    const std::string hostName_;
    const std::shared_ptr<ReachabilitySimulator> simulator_;
    const std::shared_ptr<DispatchQueue> probeQueue_;
    mutable std::mutex mutex_;
    Status status_ = Status::NotDetermined;
    std::shared_ptr<Timer> monitor_;
};

}  // namespace pf
