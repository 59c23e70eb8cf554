/*
 * Plays the watch against a WatchSession: sets its flags, sends to its delegate and collects what
 * the phone has queued. Both sending methods check the payload, then the channel, and return a
 * refusal at once; an empty Error means the message was posted, not that a delegate received it. A
 * message's outcome comes later through PendingReply, on the global queue. The simulator works
 * directly on the session's mutex and fields, so its locking has to match the session's own.
 */
#include "platform/services/WatchSimulator.h"

#include <memory>
#include <mutex>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"

namespace pf {

namespace {

// Refusals share code 1; their descriptions tell them apart.
Error refusal(std::string reason) { return Error::withDescription(WatchSimulator::kErrorDomain, 1, std::move(reason)); }

// One request of the watch: answered by the reply or by the timeout, whichever comes first.
class PendingReply {
public:
    PendingReply(std::function<void(Dictionary)> onReply, std::function<void(Error)> onError)
        : onReply_(std::move(onReply)), onError_(std::move(onError)) {}

    void reply(Dictionary answer) {
        // An unsupported reply ends the request with an error, so a correct one sent afterwards is
        // refused as late.
        if (!PropertyList::isPropertyList(Value(answer))) {
            Log::write("A watch reply that no property list carries is refused");
            return fail(Error::withDescription(WatchSession::kErrorDomain, WatchSession::kPayloadUnsupportedTypes,
                                               "the reply holds values no property list carries"));
        }
        if (!end()) return Log::write("A watch reply came after its request had ended; it is refused");
        // The callback is copied into the block because this object may be gone by the time the
        // block runs.
        DispatchQueue::global().async([onReply = onReply_, answer = std::move(answer)] {
            if (onReply) onReply(answer);
        });
    }

    void fail(Error error) {
        // Losing here is normal and not logged: the timeout still runs after a request was
        // answered in time.
        if (!end()) return;
        DispatchQueue::global().async([onError = onError_, error = std::move(error)] {
            if (onError) onError(error);
        });
    }

private:
    // True for the first ending.
    bool end() {
        std::lock_guard lock(mutex_);
        // Test and set share one lock, so a reply and a timeout racing on two threads cannot both
        // win.
        if (ended_) return false;
        ended_ = true;
        return true;
    }

    const std::function<void(Dictionary)> onReply_;
    const std::function<void(Error)> onError_;
    std::mutex mutex_;
    bool ended_ = false;
};

}  // namespace

// Kept by reference: the session must outlive the simulator.
WatchSimulator::WatchSimulator(WatchSession& session) : session_(session) {}

void WatchSimulator::setSupported(bool supported) { session_.write(&WatchSession::supported_, supported); }

void WatchSimulator::setPaired(bool paired) { session_.write(&WatchSession::paired_, paired); }

void WatchSimulator::setWatchAppInstalled(bool installed) {
    session_.write(&WatchSession::watchAppInstalled_, installed);
}

void WatchSimulator::setComplicationEnabled(bool enabled) {
    session_.write(&WatchSession::complicationEnabled_, enabled);
}

void WatchSimulator::setReachable(bool reachable) { session_.write(&WatchSession::reachable_, reachable); }

Error WatchSimulator::channelError(bool needsReachability) const {
    std::lock_guard lock(session_.mutex_);
    if (Error why = session_.sendingErrorLocked()) return refusal("the channel cannot carry it: " + why.localizedDescription());
    // Reads the flag directly because isReachable() would lock the same mutex again. Activation,
    // pairing and installation were covered by the check above.
    if (needsReachability && !session_.reachable_) return refusal("the watch application is not reachable");
    return {};
}

Error WatchSimulator::sendMessage(Dictionary message, std::function<void(Dictionary)> onReply,
                                  std::function<void(Error)> onError, double timeout) {
    if (!PropertyList::isPropertyList(Value(message))) return refusal("a message that no property list carries");
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(timeout > 0)) return refusal("a timeout that is no duration");
    if (Error why = channelError(true)) return why;
    auto pending = std::make_shared<PendingReply>(std::move(onReply), std::move(onError));
    // The timeout starts before the message is posted, so time spent waiting in the delegate's
    // queue counts: with a timeout of 2 seconds, a reply after 3 is refused. It also ends the
    // request when no delegate is there to answer.
    RunLoop::main().postAfter(timeout, [pending] {
        pending->fail(Error::withDescription(WatchSession::kErrorDomain, WatchSession::kMessageReplyTimedOut,
                                             "the phone did not reply in time"));
    });
    // The handler and the timeout share `pending`, which lives as long as either still holds it.
    auto replyHandler = [pending](Dictionary reply) { pending->reply(std::move(reply)); };
    session_.tellDelegate([message = std::move(message), replyHandler](WatchSessionDelegate& delegate,
                                                                       WatchSession& session) {
        delegate.didReceiveMessage(session, message, replyHandler);
    });
    return {};
}

Error WatchSimulator::transferUserInfo(Dictionary userInfo) {
    if (!PropertyList::isPropertyList(Value(userInfo))) return refusal("user info that no property list carries");
    // Needs no reachability: with an activated channel, a paired watch and the application
    // installed, user info is posted even while reachable_ is false.
    if (Error why = channelError(false)) return why;
    session_.tellDelegate([userInfo = std::move(userInfo)](WatchSessionDelegate& delegate, WatchSession& session) {
        delegate.didReceiveUserInfo(session, userInfo);
    });
    return {};
}

Dictionary WatchSimulator::receivedApplicationContext() const { return session_.applicationContext(); }

std::vector<Dictionary> WatchSimulator::receiveUserInfoTransfers() {
    std::vector<std::shared_ptr<SessionUserInfoTransfer>> transfers;
    {
        std::lock_guard lock(session_.mutex_);
        // Swapping takes the whole queue at once, so a second call returns just what was queued
        // since.
        transfers.swap(session_.transfers_);
    }
    std::vector<Dictionary> received;
    for (const auto& transfer : transfers) {
        // finish() is true if this call ended the transfer. A cancelled one yields false and is
        // left out, and the atomic exchange settles a cancel() that arrives at the same moment.
        if (transfer->finish()) received.push_back(transfer->userInfo());
    }
    return received;
}

}  // namespace pf
