#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Veltrano/station/api/NAAPILogInObserverProtocol.h"
#include "Veltrano/station/api/NAAPIRequestDelegate.h"
#include "Veltrano/station/api/NAHTTPRequestOperationSaver.h"
#include "Veltrano/station/api/NAOAuthLoginDelegate.h"
#include "Veltrano/station/api/NAOAuthUser.h"
#include "platform/foundation/NotificationToken.h"
#include "platform/net/HTTPClient.h"

namespace app {

// The one client of the station API: it holds the account's sign-in state, sends each data
// request as a POST whose JSON body carries the caller's parameters and the access token,
// parks requests that come while signed out and sends them once signed in, signs in again once
// when the server rejects a token and repeats the request, and hands each answer's "body" (or a
// station code) to the request's delegate on the main thread. A cancelled request tells nobody.
// One per sandbox (`gUserAPI`); `create` makes another over the same keychain, as a relaunch
// does. Main thread only; the two request lists are locked for every change.
class NAAPI : public NAOAuthLoginDelegate, public std::enable_shared_from_this<NAAPI> {
    struct Key {
        explicit Key() = default;
    };

public:
    enum State : int { kSignedOut = 0, kSigningIn = 1, kSignedIn = 2 };
    using Operation = std::shared_ptr<NAHTTPRequestOperationSaver>;

    static NAAPI& gUserAPI();
    static std::shared_ptr<NAAPI> create();
    explicit NAAPI(Key);
    ~NAAPI() override;
    NAAPI(const NAAPI&) = delete;
    NAAPI& operator=(const NAAPI&) = delete;

    int state() const { return state_; }
    NAOAuthUser& oAuth() { return *oAuth_; }
    pf::HTTPClient& manager() { return *manager_; }

    // Starts a sign-in with e-mail and password, or with the stored credential (both none);
    // nothing while one runs.
    void loginWithId(std::optional<std::string> email, std::optional<std::string> secret);
    void login();
    // Signs out and deletes the stored credential; running requests stay. Requests waiting for
    // a sign-in that the sign-out cuts short fail with "user needs to log in".
    void logout();
    bool isLoggedIn() const { return state_ == kSignedIn; }
    // A refresh token is stored: an account is linked, signed in or not.
    bool hasAccountRelated();

    // The observer hears the three sign-in notices of this client while it lives.
    void registerLogInNotifications(const std::shared_ptr<NAAPILogInObserverProtocol>& observer);
    void unregisterLogInNotifications(const NAAPILogInObserverProtocol& observer);

    // The result reaches the delegate once, unless the request is cancelled.
    void sendApiRequestWithMethod(const std::string& method, std::weak_ptr<NAAPIRequestDelegate> delegate,
                                  std::optional<pf::Dictionary> parameters, pf::Dictionary userInfo);
    // Drops the delegate's waiting requests and cancels its running ones, telling nobody.
    void cancelRequestsWithDelegate(const std::weak_ptr<NAAPIRequestDelegate>& delegate);
    void cancelPendingRequestsWithDelegate(const std::weak_ptr<NAAPIRequestDelegate>& delegate);

    void didSucceedLogInWithCredential(NAOAuth& oAuth, const pf::OAuth2Credential& credential) override;
    void didFailedLogInWithError(NAOAuth& oAuth, int code) override;

    std::vector<Operation> pendingOperations() const;
    std::vector<Operation> onGoingOperations() const;

    // The base address, "api", "/" and the method.
    static std::string URLStringForMethod(const std::string& base, const std::string& method);
    // The answer's "body" when it is a dictionary, else null.
    static pf::Value bodyFromResponseBody(const pf::Value& responseObject);

private:
    void sendPendingOperations();
    void fireOperation(const Operation& operation);
    std::shared_ptr<pf::URLSessionTask> taskFromOperationSaver(const Operation& operation);
    void handleSuccessTask(const Operation& operation, const pf::Value& responseObject);
    void handleFailureTask(const Operation& operation, const pf::Error& error);
    void cancelAndNotifyFailurePendingOperationsWithError(int code);
    // Takes the record off the running list; false when it is not there (it was cancelled).
    bool removeOnGoing(const Operation& operation);
    // The API's settings are complete; one log line the first time they are not.
    bool hasSettings();
    void post(const std::string& name, pf::Dictionary userInfo = {});

    int state_ = kSignedOut;
    std::shared_ptr<NAOAuthUser> oAuth_;
    std::unique_ptr<pf::HTTPClient> manager_;
    mutable std::mutex pendingLock_;
    std::vector<Operation> pendingOperations_;
    mutable std::mutex onGoingLock_;
    std::vector<Operation> onGoingOperations_;
    std::map<const NAAPILogInObserverProtocol*, std::vector<pf::NotificationToken>> observers_;
    bool toldUnset_ = false;
};

}  // namespace app
