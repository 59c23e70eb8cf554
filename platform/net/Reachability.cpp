/*
 * Judges a host name by asking the simulator first and the system resolver second, and keeps the
 * last answer. A direct call probes on the caller's thread, while the timer and the simulator send
 * their probes through a serial queue; both ways end in `record`, which stores a changed status
 * under the mutex and announces it if a monitor is set. Timer, queue and notification hold the
 * object weakly, so a running monitor does not keep it alive.
 */
#include "platform/net/Reachability.h"

#include <netdb.h>
#include <sys/socket.h>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/net/ReachabilitySimulator.h"

namespace pf {

namespace {

bool resolves(const std::string& hostName) {
    if (hostName.empty()) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int result = ::getaddrinfo(hostName.c_str(), nullptr, &hints, &found);
    if (found) ::freeaddrinfo(found);
    return result == 0;
}

}  // namespace

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(std::string hostName) {
    return std::make_shared<Reachability>(Key{}, std::move(hostName), ReachabilitySimulator::current());
}

Reachability::Reachability(Key, std::string hostName, std::shared_ptr<ReachabilitySimulator> simulator)
    : hostName_(std::move(hostName)),
      simulator_(std::move(simulator)),
      probeQueue_(DispatchQueue::serial("Reachability " + hostName_)) {}

Reachability::~Reachability() { stopNotifier(); }

Reachability::Status Reachability::currentReachabilityStatus() {
    const Status found = probe();
    record(found);
    return found;
}

void Reachability::startNotifier() {
    {
        std::lock_guard lock(mutex_);
        // A non-null `monitor_` is the running flag, here and in `record`.
        if (monitor_) return;
        std::weak_ptr<Reachability> weak = weak_from_this();
        monitor_ = Timer::scheduled(kMonitorInterval, true, [weak] {
            if (auto probe = weak.lock()) probe->probeInBackground();
        });
    }
    simulator_->watch(shared_from_this());
    probeInBackground();
}

void Reachability::stopNotifier() {
    std::shared_ptr<Timer> monitor;
    {
        std::lock_guard lock(mutex_);
        // Emptying `monitor_` under the lock marks the monitor as stopped, so a second stop finds
        // nothing to invalidate. The timer itself is invalidated after the lock is released.
        monitor = std::move(monitor_);
    }
    if (monitor) monitor->invalidate();
}

Reachability::Status Reachability::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

Reachability::Status Reachability::probe() const {
    // A forced answer skips the resolver. Without one, an empty host name comes out as
    // NotReachable.
    if (auto forced = simulator_->statusFor(hostName_)) return *forced;
    return resolves(hostName_) ? Status::Reachable : Status::NotReachable;
}

void Reachability::probeInBackground() {
    std::weak_ptr<Reachability> weak = weak_from_this();
    probeQueue_->async([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->record(self->probe());
    });
}

// A change found by any probe is announced while the monitor runs, on the main queue.
void Reachability::record(Status found) {
    {
        // The status is stored even when no monitor runs. With one running, NotDetermined to
        // Reachable posts once, and a second Reachable returns here.
        std::lock_guard lock(mutex_);
        if (status_ == found) return;
        status_ = found;
        if (!monitor_) return;
    }
    std::weak_ptr<Reachability> weak = weak_from_this();
    DispatchQueue::main().async([weak] {
        if (auto alive = weak.lock()) NotificationCenter::defaultCenter().post(kChangedNotification, alive.get());
    });
}

}  // namespace pf
