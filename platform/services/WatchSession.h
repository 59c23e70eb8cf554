#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/services/SessionUserInfoTransfer.h"
#include "platform/services/WatchSessionDelegate.h"

namespace pf {

class DispatchQueue;

// The channel to the companion watch application. The watch itself is played by
// pf::WatchSimulator: whether the device has one, whether it is paired and what it sends. The
// delegate hears from it on the channel's background queue. Activation takes effect at once;
// the delegate hears of it on that queue. Payloads are property-list values. Thread-safe.
class WatchSession : public std::enable_shared_from_this<WatchSession> {
    struct Key {
        explicit Key() = default;
    };

public:
    using ActivationState = WatchSessionDelegate::ActivationState;

    static constexpr const char* kErrorDomain = "WatchConnectivityErrorDomain";
    enum ErrorCode : std::int64_t {
        kGenericError = 7001,  // such as a complication transfer while the complication is off
        kSessionNotSupported = 7002,
        kSessionNotActivated = 7004,
        kDeviceNotPaired = 7005,
        kWatchAppNotInstalled = 7006,
        kNotReachable = 7007,
        kPayloadUnsupportedTypes = 7010,
        kMessageReplyTimedOut = 7012,
    };

    // Whether the current sandbox's device can have a watch.
    static bool isSupported();
    // The channel of the current sandbox.
    static WatchSession& defaultSession();
    explicit WatchSession(Key);
    WatchSession(const WatchSession&) = delete;
    WatchSession& operator=(const WatchSession&) = delete;

    std::shared_ptr<WatchSessionDelegate> delegate() const;
    // Held weakly.
    void setDelegate(std::weak_ptr<WatchSessionDelegate> delegate);

    // Not supported: the delegate hears NotActivated with kSessionNotSupported.
    void activate();
    ActivationState activationState() const;
    bool isPaired() const;
    bool isWatchAppInstalled() const;
    bool isComplicationEnabled() const;
    bool isReachable() const;

    // The last context sent; the watch sees only the newest.
    Dictionary applicationContext() const;
    // Refused unless activated, paired with the watch application installed, and a property list.
    Error updateApplicationContext(Dictionary context);
    // Queues the complication's newest data; none, with `error` set, under the same conditions
    // as a context or when the complication is not enabled.
    std::shared_ptr<SessionUserInfoTransfer> transferCurrentComplicationUserInfo(Dictionary userInfo,
                                                                                 Error* error = nullptr);
    // The transfers the watch has not received, cancelled ones left out.
    std::vector<std::shared_ptr<SessionUserInfoTransfer>> outstandingUserInfoTransfers() const;

private:
    friend class WatchSimulator;

    bool read(bool WatchSession::*flag) const {
        std::lock_guard lock(mutex_);
        return this->*flag;
    }
    void write(bool WatchSession::*flag, bool value) {
        std::lock_guard lock(mutex_);
        this->*flag = value;
    }
    // Why nothing can be sent to the watch now, or none.
    Error sendingErrorLocked() const;
    // Runs `message` with the delegate on the channel's queue.
    void tellDelegate(std::function<void(WatchSessionDelegate&, WatchSession&)> message);

    const std::shared_ptr<DispatchQueue> delegateQueue_;
    mutable std::mutex mutex_;
    std::weak_ptr<WatchSessionDelegate> delegate_;
    bool supported_ = true;
    bool paired_ = false;
    bool watchAppInstalled_ = false;
    bool complicationEnabled_ = false;
    bool reachable_ = false;
    ActivationState state_ = ActivationState::NotActivated;
    Dictionary applicationContext_;
    std::vector<std::shared_ptr<SessionUserInfoTransfer>> transfers_;
};

}  // namespace pf
