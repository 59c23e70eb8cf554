/*
 * Keeps the phone's end of the watch channel: device flags, activation state, the latest context
 * and the queued transfers, under one mutex. The flags are set from the simulator's side and read
 * here. Sending methods check the payload first, then the channel, then store the data for the
 * watch to collect; activate has to succeed before they accept anything. Messages to the delegate
 * go through tellDelegate, which runs them on a separate queue without holding the mutex.
 */
#include "platform/services/WatchSession.h"

#include <algorithm>

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SandboxShared.h"

namespace pf {

namespace {

Error watchError(WatchSession::ErrorCode code, std::string description) {
    return Error::withDescription(WatchSession::kErrorDomain, code, std::move(description));
}

}  // namespace

bool WatchSession::isSupported() { return defaultSession().read(&WatchSession::supported_); }

WatchSession& WatchSession::defaultSession() {
    return *sandboxShared<WatchSession>([] { return std::make_shared<WatchSession>(Key{}); });
}

// A serial queue hands the delegate its messages one at a time, in the order they were posted.
WatchSession::WatchSession(Key) : delegateQueue_(DispatchQueue::serial("WatchSession delegate")) {}

std::shared_ptr<WatchSessionDelegate> WatchSession::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void WatchSession::setDelegate(std::weak_ptr<WatchSessionDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

void WatchSession::activate() {
    ActivationState state;
    Error error;
    {
        std::lock_guard lock(mutex_);
        // The state changes before the delegate hears of it, so a send right after activate() need
        // not wait for the callback. A refusal leaves state_ as it was.
        if (supported_) state_ = ActivationState::Activated;
        else error = watchError(kSessionNotSupported, "this device has no watch channel");
        state = state_;
    }
    tellDelegate([state, error](WatchSessionDelegate& delegate, WatchSession& session) {
        delegate.activationDidCompleteWithState(session, state, error);
    });
}

WatchSession::ActivationState WatchSession::activationState() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool WatchSession::isPaired() const { return read(&WatchSession::paired_); }

bool WatchSession::isWatchAppInstalled() const { return read(&WatchSession::watchAppInstalled_); }

bool WatchSession::isComplicationEnabled() const { return read(&WatchSession::complicationEnabled_); }

bool WatchSession::isReachable() const {
    std::lock_guard lock(mutex_);
    // The flag alone is not enough: with reachable_ true but paired_ false the answer is false.
    // One lock covers the four reads, so they belong to the same moment.
    return reachable_ && state_ == ActivationState::Activated && paired_ && watchAppInstalled_;
}

Dictionary WatchSession::applicationContext() const {
    std::lock_guard lock(mutex_);
    return applicationContext_;
}

// The caller must hold mutex_. The order decides which error is heard: a channel neither activated
// nor paired reports kSessionNotActivated. Reachability is left out, since contexts and transfers
// do not need it.
Error WatchSession::sendingErrorLocked() const {
    if (state_ != ActivationState::Activated) return watchError(kSessionNotActivated, "the watch channel is not activated");
    if (!paired_) return watchError(kDeviceNotPaired, "no watch is paired");
    if (!watchAppInstalled_) return watchError(kWatchAppNotInstalled, "the watch application is not installed");
    return {};
}

Error WatchSession::updateApplicationContext(Dictionary context) {
    if (!PropertyList::isPropertyList(Value(context)))
        return watchError(kPayloadUnsupportedTypes, "a context that no property list carries");
    std::lock_guard lock(mutex_);
    // The check and the store share one lock, so the channel cannot change between them. A refused
    // context leaves the previous one in place.
    if (Error error = sendingErrorLocked()) return error;
    applicationContext_ = std::move(context);
    return {};
}

std::shared_ptr<SessionUserInfoTransfer> WatchSession::transferCurrentComplicationUserInfo(Dictionary userInfo,
                                                                                         Error* error) {
    auto refuse = [error](Error why) -> std::shared_ptr<SessionUserInfoTransfer> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!PropertyList::isPropertyList(Value(userInfo)))
        return refuse(watchError(kPayloadUnsupportedTypes, "user info that no property list carries"));
    std::lock_guard lock(mutex_);
    if (Error why = sendingErrorLocked()) return refuse(std::move(why));
    if (!complicationEnabled_) return refuse(watchError(kGenericError, "the complication is not enabled"));
    auto transfer = std::make_shared<SessionUserInfoTransfer>(std::move(userInfo), true);
    // The caller and the list share this object, so a cancel() through the returned handle is seen
    // here and by the simulator.
    transfers_.push_back(transfer);
    // Clears what an earlier failed call may have left in the caller's variable.
    if (error) *error = Error();
    return transfer;
}

std::vector<std::shared_ptr<SessionUserInfoTransfer>> WatchSession::outstandingUserInfoTransfers() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<SessionUserInfoTransfer>> outstanding;
    // Cancelled transfers are filtered from the result but stay in transfers_ until the watch
    // collects the list.
    std::copy_if(transfers_.begin(), transfers_.end(), std::back_inserter(outstanding),
                 [](const auto& transfer) { return transfer->isTransferring(); });
    return outstanding;
}

void WatchSession::tellDelegate(std::function<void(WatchSessionDelegate&, WatchSession&)> message) {
    std::weak_ptr<WatchSession> weak = weak_from_this();
    // The weak pointer keeps queued messages from prolonging the session's life. The delegate is
    // looked up when the message runs, not when it is posted: one set in between receives it, and
    // with none the message is dropped.
    delegateQueue_->async([weak, message = std::move(message)] {
        auto session = weak.lock();
        if (!session) return;
        if (auto target = session->delegate()) message(*target, *session);
    });
}

}  // namespace pf
