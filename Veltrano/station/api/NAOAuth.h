#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Veltrano/station/api/NAOAuthLoginDelegate.h"
#include "Veltrano/station/api/StationSettings.h"
#include "platform/services/Keychain.h"
#include "platform/services/OAuth2Client.h"
#include "platform/services/OAuth2Credential.h"

namespace app {

// The station account's OAuth2 credential and the client that obtains it. The credential is
// held in memory and kept in the keychain under `serviceProviderIdentifier`, readable after the
// first unlock. The sign-in itself is the subclass's (NAOAuthUser); here it does nothing.
// Main thread only.
class NAOAuth {
public:
    // Relative to the station API's base address.
    static constexpr const char* kTokenPath = "oauth2/token";
    static constexpr const char* kScope = "read_station";
    static constexpr pf::Keychain::Accessibility kAccessibility = pf::Keychain::Accessibility::AfterFirstUnlock;

    NAOAuth() = default;
    virtual ~NAOAuth() = default;
    NAOAuth(const NAOAuth&) = delete;
    NAOAuth& operator=(const NAOAuth&) = delete;

    // The held credential; when none is held, the stored one, which is held from then on (none
    // when nothing is stored).
    std::optional<pf::OAuth2Credential> credential();
    // Keeps the held credential in the keychain.
    void storeCredential();
    // Forgets the held credential and deletes the stored one.
    void resetCredential();
    // Keeps the refresh token and makes the access token unusable: empty and expired now.
    void resetAccessToken();
    std::string accessToken();

    // Where the credential is kept: here the OAuth2 client's host.
    virtual std::string serviceProviderIdentifier();
    // The OAuth2 client of the configured station API; made anew when the settings change.
    pf::OAuth2Client& oauth();

    virtual void authentificateWithDelegate(std::weak_ptr<NAOAuthLoginDelegate>) {}
    virtual void authentificateWithId(std::optional<std::string>, std::optional<std::string>,
                                      std::weak_ptr<NAOAuthLoginDelegate>) {}
    virtual std::optional<std::string> loginDidSucceedNotificationName() const { return std::nullopt; }
    virtual std::optional<std::string> loginDidFailNotificationName() const { return std::nullopt; }
    virtual std::optional<std::string> userNeedsToLogInNotificationName() const { return std::nullopt; }

protected:
    void setCredential(std::optional<pf::OAuth2Credential> credential) { credential_ = std::move(credential); }
    // resetCredential without telling the subclass: for the sign-in's own deletions.
    void forgetCredential();
    // A sign-out from outside: a subclass drops what its running sign-in would still do.
    virtual void credentialWasReset() {}

private:
    std::optional<pf::OAuth2Credential> credential_;
    std::unique_ptr<pf::OAuth2Client> oauth_;
    StationSettings oauthSettings_;
};

}  // namespace app
