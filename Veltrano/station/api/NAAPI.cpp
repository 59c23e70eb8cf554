/*
 * Sends station requests as POST calls and signs in first when needed. A request becomes an
 * operation that waits in pendingOperations_ for a sign-in, moves to onGoingOperations_ while its
 * task runs, and leaves that list when it is answered or cancelled. state_ picks the path: signed
 * in sends at once, signed out queues and starts a sign-in, signing in only queues. The sign-in
 * reports back through didSucceedLogInWithCredential or didFailedLogInWithError, which send or
 * fail the waiting operations. Each list has its own lock, and delegates are told of results with
 * neither lock held.
 */
#include "Veltrano/station/api/NAAPI.h"

#include <algorithm>

#include "Veltrano/station/api/NAErrorCode.h"
#include "Veltrano/station/api/NAJSONRequestSerializer.h"
#include "Veltrano/station/api/NAJSONResponseSerializer.h"
#include "Veltrano/station/api/NAReachability.h"
#include "Veltrano/station/api/StationSettings.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SandboxShared.h"
#include "platform/net/URLError.h"
#include "platform/net/URLSessionTask.h"

namespace app {

namespace {

constexpr const char* kAccessTokenParameter = "access_token";

template <class Observer>
pf::NotificationToken observe(const std::string& name, const void* sender, const std::shared_ptr<Observer>& observer,
                              void (Observer::*selector)(const pf::Notification&)) {
    // The registration holds the observer weakly, so it does not keep it alive; the lock keeps it
    // alive for the length of one call.
    std::weak_ptr<Observer> weak = observer;
    return pf::NotificationCenter::defaultCenter().addObserver(name, sender, [weak, selector](const pf::Notification& n) {
        if (auto alive = weak.lock()) ((*alive).*selector)(n);
    });
}

}  // namespace

NAAPI& NAAPI::gUserAPI() {
    return *pf::sandboxShared<NAAPI>([] { return create(); });
}

// Instances must be owned by a shared_ptr, because the sign-in and the task handlers rely on
// weak_from_this.
std::shared_ptr<NAAPI> NAAPI::create() { return std::make_shared<NAAPI>(Key{}); }

NAAPI::NAAPI(Key) : oAuth_(std::make_shared<NAOAuthUser>()), manager_(std::make_unique<pf::HTTPClient>()) {
    manager_->setRequestSerializer(std::make_shared<NAJSONRequestSerializer>(pf::JSON::Layout::Pretty));
    manager_->setResponseSerializer(NAJSONResponseSerializer::serializerWithReadingOptions({.allowFragments = true}));
}

NAAPI::~NAAPI() = default;

// ---- Sign-in ----------------------------------------------------------------------------

bool NAAPI::hasSettings() {
    if (StationSettings::current().isComplete()) return true;
    // The log line is written on the first miss only, while the settings are read anew on each
    // call, so completing them later takes effect with the next request.
    if (!toldUnset_) {
        toldUnset_ = true;
        pf::Log::write("The station API address, client identifier or secret is not set: no station request is sent");
    }
    return false;
}

void NAAPI::login() {
    // Without a stored credential the sign-in fails before this returns, and the failure also
    // reaches the requests waiting in the queue.
    if (!oAuth_->credential()) return didFailedLogInWithError(*oAuth_, NtmoAPIErrorCodeUserNeedToLogIn);
    loginWithId(std::nullopt, std::nullopt);
}

void NAAPI::loginWithId(std::optional<std::string> email, std::optional<std::string> secret) {
    // A running sign-in absorbs further calls, so several rejected requests lead to one sign-in.
    if (state_ == kSigningIn) return;
    // Coming from the signed-in state means that the present token is to be replaced, as after a
    // server has rejected it.
    if (state_ == kSignedIn) oAuth_->resetAccessToken();
    // The state is set before the sign-in starts, so requests arriving meanwhile join the queue
    // and do not start another. Both early failures below set it back to signed out.
    state_ = kSigningIn;
    if (!hasSettings()) return didFailedLogInWithError(*oAuth_, NtmoAPIErrorCodeUserNeedToLogIn);
    if (!NAReachability::gNAReachability().isApiReachable())
        return didFailedLogInWithError(*oAuth_, NtmoAPIErrorCodeNoDataConnection);
    oAuth_->authentificateWithId(std::move(email), std::move(secret), weak_from_this());
}

void NAAPI::logout() {
    // The running sign-in's answer is dropped by the sign-out, so the requests waiting for it
    // would wait for a later sign-in: they fail now, as a sign-in without an account does.
    const bool abandoned = state_ == kSigningIn;
    // Only waiting requests are affected by a sign-out; those already on their way keep running.
    state_ = kSignedOut;
    oAuth_->resetCredential();
    post(*oAuth_->userNeedsToLogInNotificationName());
    if (abandoned) cancelAndNotifyFailurePendingOperationsWithError(NtmoAPIErrorCodeUserNeedToLogIn);
}

bool NAAPI::hasAccountRelated() {
    const auto credential = oAuth_->credential();
    return credential && !credential->refreshToken().empty();
}

void NAAPI::didSucceedLogInWithCredential(NAOAuth& oAuth, const pf::OAuth2Credential&) {
    // The state changes before the notification, so a request sent by an observer in response goes
    // out at once.
    state_ = kSignedIn;
    post(*oAuth.loginDidSucceedNotificationName());
    sendPendingOperations();
}

void NAAPI::didFailedLogInWithError(NAOAuth& oAuth, int code) {
    state_ = kSignedOut;
    post(*oAuth.loginDidFailNotificationName(), {{"error", pf::Value(code)}});
    cancelAndNotifyFailurePendingOperationsWithError(code);
}

void NAAPI::post(const std::string& name, pf::Dictionary userInfo) {
    pf::NotificationCenter::defaultCenter().post(name, this, std::move(userInfo));
}

void NAAPI::registerLogInNotifications(const std::shared_ptr<NAAPILogInObserverProtocol>& observer) {
    if (!observer) return;
    // The tokens are kept under the observer's address, so unregisterLogInNotifications can drop
    // all of them with one erase. Passing `this` as sender limits them to notifications posted by
    // this object.
    auto& tokens = observers_[observer.get()];
    tokens.push_back(observe(*oAuth_->loginDidSucceedNotificationName(), this, observer,
                             &NAAPILogInObserverProtocol::apiDidLogInSuccess));
    tokens.push_back(observe(*oAuth_->loginDidFailNotificationName(), this, observer,
                             &NAAPILogInObserverProtocol::apiDidLogInFailure));
    tokens.push_back(observe(*oAuth_->userNeedsToLogInNotificationName(), this, observer,
                             &NAAPILogInObserverProtocol::userNeedToLogIn));
}

void NAAPI::unregisterLogInNotifications(const NAAPILogInObserverProtocol& observer) { observers_.erase(&observer); }

// ---- Requests ---------------------------------------------------------------------------

void NAAPI::sendApiRequestWithMethod(const std::string& method, std::weak_ptr<NAAPIRequestDelegate> delegate,
                                     std::optional<pf::Dictionary> parameters, pf::Dictionary userInfo) {
    auto operation = NAHTTPRequestOperationSaver::operationSaverForMethod(method, std::move(parameters),
                                                                          std::move(userInfo), std::move(delegate));
    if (state_ == kSignedIn) return fireOperation(operation);
    {
        // The operation is queued before login, which can fail before it returns and then reaches
        // only what is already in the list. The block ends the lock first, because that failure
        // path takes it again.
        std::lock_guard lock(pendingLock_);
        pendingOperations_.push_back(operation);
    }
    if (state_ == kSignedOut) login();
}

void NAAPI::sendPendingOperations() {
    // The loop runs over a copy, since fireOperation erases each operation from the list itself.
    for (const auto& operation : pendingOperations()) fireOperation(operation);
}

void NAAPI::fireOperation(const Operation& operation) {
    {
        std::lock_guard lock(pendingLock_);
        // An operation sent directly in the signed-in state was never queued; the erase then finds
        // nothing.
        std::erase(pendingOperations_, operation);
    }
    const auto fail = [&operation](int code) {
        if (auto delegate = operation->delegate()) delegate->apiRequestDidFailWithError(code, operation->userInfo());
    };
    // Settings and reachability are tested again here, because they may have changed while the
    // operation waited. A failure at this point leaves the operation in neither list.
    if (!hasSettings()) return fail(NtmoAPIErrorCodeUserNeedToLogIn);
    if (!NAReachability::gNAReachability().isApiReachable()) return fail(NtmoAPIErrorCodeNoDataConnection);
    auto task = taskFromOperationSaver(operation);
    if (!task) return fail(NtmoAPIErrorCodeUnknown);
    operation->setTask(task);
    {
        // The operation must be listed before the task is resumed: an answer is accepted only if
        // removeOnGoing finds its operation.
        std::lock_guard lock(onGoingLock_);
        onGoingOperations_.push_back(operation);
    }
    task->resume();
}

std::shared_ptr<pf::URLSessionTask> NAAPI::taskFromOperationSaver(const Operation& operation) {
    // The token goes into a copy and the operation keeps its own parameters. A request sent again
    // after a new sign-in therefore picks up the new token.
    pf::Dictionary parameters = operation->parameters().value_or(pf::Dictionary{});
    const std::string token = oAuth_->accessToken();
    if (!token.empty()) parameters[kAccessTokenParameter] = token;
    // The operation holds the task, so handlers that held the operation strongly would form a
    // cycle. onGoingOperations_ keeps the operation alive until its answer; if it or the API
    // object is gone, the answer is dropped.
    std::weak_ptr<NAAPI> weak = weak_from_this();
    std::weak_ptr<NAHTTPRequestOperationSaver> record = operation;
    return manager_->dataTaskWithHTTPMethod(
        "POST", URLStringForMethod(StationSettings::current().apiHost, operation->method()), parameters,
        [weak, record](const std::shared_ptr<pf::URLSessionTask>&, const pf::Value& answer) {
            auto self = weak.lock();
            auto operation = record.lock();
            if (self && operation) self->handleSuccessTask(operation, answer);
        },
        [weak, record](const std::shared_ptr<pf::URLSessionTask>&, const pf::Error& error) {
            auto self = weak.lock();
            auto operation = record.lock();
            if (self && operation) self->handleFailureTask(operation, error);
        });
}

// The result tells whether this caller took the operation off the list. False means that it was
// removed before, for example by a cancel, and its answer must be ignored.
bool NAAPI::removeOnGoing(const Operation& operation) {
    std::lock_guard lock(onGoingLock_);
    const auto found = std::find(onGoingOperations_.begin(), onGoingOperations_.end(), operation);
    if (found == onGoingOperations_.end()) return false;
    onGoingOperations_.erase(found);
    return true;
}

void NAAPI::handleSuccessTask(const Operation& operation, const pf::Value& responseObject) {
    if (!removeOnGoing(operation)) return;
    const pf::Value body = bodyFromResponseBody(responseObject);
    if (auto delegate = operation->delegate()) delegate->apiRequestDidSucceedWithBody(body, operation->userInfo());
}

void NAAPI::handleFailureTask(const Operation& operation, const pf::Error& error) {
    if (!removeOnGoing(operation)) return;
    // A cancelled task ends silently; its delegate is told nothing.
    if (error.domain() == pf::URLError::kDomain && error.code() == pf::URLError::kCancelled) return;
    const int code = NAErrorCode::NAErrorCodeFromNSError(error);
    const bool tokenRejected = code == NtmoAPIErrorCodeAccessTokenMissing || code == NtmoAPIErrorCodeInvalidAccessToken ||
                               code == NtmoAPIErrorCodeAccessTokenExpired;
    operation->setTask(nullptr);
    // Once only: a server that rejects every token (or answers a bare error status) ends here.
    if (tokenRejected && !operation->wasResent()) {
        operation->markResent();
        {
            std::lock_guard lock(pendingLock_);
            pendingOperations_.push_back(operation);
        }
        return login();
    }
    if (auto delegate = operation->delegate()) delegate->apiRequestDidFailWithError(code, operation->userInfo());
}

void NAAPI::cancelAndNotifyFailurePendingOperationsWithError(int code) {
    for (const auto& operation : pendingOperations()) {
        if (auto delegate = operation->delegate()) delegate->apiRequestDidFailWithError(code, operation->userInfo());
        // The lock is taken only after the delegate call, because a delegate that cancels its
        // requests in response needs this lock too.
        std::lock_guard lock(pendingLock_);
        std::erase(pendingOperations_, operation);
    }
}

void NAAPI::cancelPendingRequestsWithDelegate(const std::weak_ptr<NAAPIRequestDelegate>& delegate) {
    std::lock_guard lock(pendingLock_);
    // Waiting operations are dropped without a word to the delegate; they have no running task to
    // stop.
    std::erase_if(pendingOperations_, [&delegate](const Operation& operation) { return operation->hasDelegate(delegate); });
}

void NAAPI::cancelRequestsWithDelegate(const std::weak_ptr<NAAPIRequestDelegate>& delegate) {
    cancelPendingRequestsWithDelegate(delegate);
    std::vector<Operation> cancelled;
    {
        std::lock_guard lock(onGoingLock_);
        for (auto it = onGoingOperations_.begin(); it != onGoingOperations_.end();) {
            if ((*it)->hasDelegate(delegate)) {
                // Operations are collected under the lock and cancelled after it is released,
                // since a failure handler takes the same lock in removeOnGoing. As they are
                // already off the list, that handler returns without telling the delegate.
                cancelled.push_back(*it);
                it = onGoingOperations_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& operation : cancelled) {
        if (operation->task()) operation->task()->cancel();
    }
}

std::vector<NAAPI::Operation> NAAPI::pendingOperations() const {
    // A copy made under the lock lets callers walk the operations while the list itself changes.
    std::lock_guard lock(pendingLock_);
    return pendingOperations_;
}

std::vector<NAAPI::Operation> NAAPI::onGoingOperations() const {
    std::lock_guard lock(onGoingLock_);
    return onGoingOperations_;
}

std::string NAAPI::URLStringForMethod(const std::string& base, const std::string& method) {
    // The base has to end with a slash: "host/" and "list" give "host/api/list", while "host"
    // would give "hostapi/list".
    return base + "api/" + method;
}

pf::Value NAAPI::bodyFromResponseBody(const pf::Value& responseObject) {
    // An answer that is no dictionary becomes an empty value, and the delegate is still told of
    // success.
    if (!responseObject.dictionary()) return pf::Value();
    return responseObject["body"];
}

}  // namespace app
