#pragma once

#include <atomic>

#include "platform/foundation/Value.h"

namespace pf {

// A user-info transfer to the watch that has not been received yet; cancelling it keeps it
// from arriving.
class SessionUserInfoTransfer {
public:
    SessionUserInfoTransfer(Dictionary userInfo, bool currentComplicationInfo)
        : userInfo_(std::move(userInfo)), currentComplicationInfo_(currentComplicationInfo) {}

    const Dictionary& userInfo() const { return userInfo_; }
    bool isCurrentComplicationInfo() const { return currentComplicationInfo_; }
    // True until the watch received it or it was cancelled.
    bool isTransferring() const { return transferring_.load(); }
    void cancel() { transferring_.store(false); }

private:
    friend class WatchSimulator;
    // True when this call ended the transfer.
    bool finish() { return transferring_.exchange(false); }

    const Dictionary userInfo_;
    const bool currentComplicationInfo_;
    std::atomic<bool> transferring_{true};
};

}  // namespace pf
