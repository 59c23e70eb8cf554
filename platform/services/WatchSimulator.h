#pragma once

#include <functional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/services/WatchSession.h"

namespace pf {

// The companion watch as a test or the demo scripts it: whether the device can have one and
// whether it is paired, and the watch application's side of the channel: its messages (which
// wait for the phone application's reply), its user-info transfers, and what it received.
// Impossible input is refused with an error and changes nothing.
class WatchSimulator {
public:
    static constexpr const char* kErrorDomain = "WatchSimulator";
    // Real or virtual seconds, as the environment's clock counts them, that a message waits for its reply.
    static constexpr double kDefaultReplyTimeout = 60;

    explicit WatchSimulator(WatchSession& session = WatchSession::defaultSession());

    void setSupported(bool supported);
    void setPaired(bool paired);
    void setWatchAppInstalled(bool installed);
    void setComplicationEnabled(bool enabled);
    // Whether the watch application runs and can take messages.
    void setReachable(bool reachable);

    // The watch sends `message`; the phone application's delegate hears it on the channel's
    // queue. Its reply reaches `onReply` (on a worker thread); no reply within `timeout` seconds
    // on the environment's clock ends the request with kMessageReplyTimedOut at `onError`, and a
    // reply no property list carries with kPayloadUnsupportedTypes. Refused while the channel
    // cannot carry it (not activated, not paired, not installed, not reachable) or for a message
    // no property list carries.
    Error sendMessage(Dictionary message, std::function<void(Dictionary)> onReply,
                      std::function<void(Error)> onError, double timeout = kDefaultReplyTimeout);
    // Refused under the same conditions, reachability aside.
    Error transferUserInfo(Dictionary userInfo);

    // The newest application context the phone sent.
    Dictionary receivedApplicationContext() const;
    // The watch takes the outstanding user-info transfers, oldest first; cancelled ones never arrive.
    std::vector<Dictionary> receiveUserInfoTransfers();

private:
    Error channelError(bool needsReachability) const;

    WatchSession& session_;
};

}  // namespace pf
