#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Veltrano/station/api/NAOAuth.h"

namespace app {

// The sign-in of the station account: a password grant with the e-mail address and password
// the login screen collects, or a refresh grant with the stored refresh token, or no request at
// all while the stored access token is valid. The outcome goes to the delegate. E-mail and
// password stay in memory for one sign-in only. A renewal rejected with code 2 or 3 is tried
// once more and a refresh token rejected with code 30 leads to one password grant, so a sign-in
// always ends. A grant answering after a sign-out changes nothing. Main thread only; make it
// with std::make_shared.
class NAOAuthUser : public NAOAuth, public std::enable_shared_from_this<NAOAuthUser> {
public:
    enum State : int {
        kStateNoCredential = 0,
        kStatePasswordGrant = 1,
        kStateRefreshGrant = 2,
        kStateValid = 3,
    };
    static constexpr const char* kKeychainResource = "Keychain";
    static constexpr const char* kKeychainIdentifierKey = "identifier";
    static constexpr const char* kLoginDidSucceedNotification = "NAUserAPILoginDidSucceedNotification";
    static constexpr const char* kLoginDidFailNotification = "NAUserAPILoginDidFailNotification";
    static constexpr const char* kUserNeedsToLogInNotification = "NAUserAPIUserNeedsToLogInNotification";

    int state() const { return state_; }
    const std::optional<std::string>& userId() const { return userId_; }
    const std::optional<std::string>& userSecret() const { return userSecret_; }

    // The "identifier" of the application's "Keychain" resource; empty (and one log line) when
    // there is none, and then the credential lives in memory only.
    std::string serviceProviderIdentifier() override;

    void authentificateWithDelegate(std::weak_ptr<NAOAuthLoginDelegate> delegate) override;
    void authentificateWithId(std::optional<std::string> email, std::optional<std::string> password,
                              std::weak_ptr<NAOAuthLoginDelegate> delegate) override;
    void initializeState();
    void processStateMachineWithDelegate(std::weak_ptr<NAOAuthLoginDelegate> delegate);
    // The password grant.
    void requestRefreshTokenWithDelegate(std::weak_ptr<NAOAuthLoginDelegate> delegate);
    // The refresh grant.
    void requestAccessTokenWithDelegate(std::weak_ptr<NAOAuthLoginDelegate> delegate);
    void handleSuccessResponse(const pf::OAuth2Credential& credential, std::weak_ptr<NAOAuthLoginDelegate> delegate);
    void handleFailureResponse(const pf::Error& error, std::weak_ptr<NAOAuthLoginDelegate> delegate);

    std::optional<std::string> loginDidSucceedNotificationName() const override { return kLoginDidSucceedNotification; }
    std::optional<std::string> loginDidFailNotificationName() const override { return kLoginDidFailNotification; }
    std::optional<std::string> userNeedsToLogInNotificationName() const override { return kUserNeedsToLogInNotification; }

protected:
    // A sign-out drops the running sign-in's answer, and with it the e-mail and password it held.
    void credentialWasReset() override {
        ++generation_;
        userId_.reset();
        userSecret_.reset();
    }

private:
    using Delegate = std::weak_ptr<NAOAuthLoginDelegate>;
    void succeed(const pf::OAuth2Credential& credential, const Delegate& delegate);
    void fail(int code, const Delegate& delegate);
    // The grants' answers, dropped when a sign-out came between.
    pf::OAuth2Client::Success onSuccess(const Delegate& delegate);
    pf::OAuth2Client::Failure onFailure(const Delegate& delegate);

    int state_ = kStateNoCredential;
    std::optional<std::string> userId_;
    std::optional<std::string> userSecret_;
    std::optional<std::string> identifier_;
    std::uint64_t generation_ = 0;
    // Further grants this sign-in may still send after a refusal.
    int refreshRetries_ = 0;
    int passwordRetries_ = 0;
};

}  // namespace app
