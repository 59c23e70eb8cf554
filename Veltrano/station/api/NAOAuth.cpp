/*
 * Looks after the account's OAuth credential and the client that obtains it. The credential is
 * held in memory and mirrored in a store under the host name of the API address, so each store
 * access first goes through the client and the current settings. Store failures are only logged,
 * and the credential in memory stays as it was set.
 */
#include "Veltrano/station/api/NAOAuth.h"

#include "Veltrano/station/api/NAJSONResponseSerializer.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"

namespace app {

std::optional<pf::OAuth2Credential> NAOAuth::credential() {
    // When nothing is held, each call asks the store again, unless there is no host to look under.
    if (credential_) return credential_;
    const std::string identifier = serviceProviderIdentifier();
    if (identifier.empty()) return std::nullopt;
    // Read once: from then on the held credential is the one in use.
    credential_ = pf::OAuth2Credential::retrieveCredentialWithIdentifier(identifier);
    return credential_;
}

void NAOAuth::storeCredential() {
    const std::string identifier = serviceProviderIdentifier();
    if (!credential_ || identifier.empty()) return;
    if (const pf::Error error = pf::OAuth2Credential::storeCredential(*credential_, identifier, kAccessibility))
        pf::Log::write("The station credential could not be stored: " + error.description());
}

void NAOAuth::forgetCredential() {
    // Memory is cleared before the host is checked, so the credential is dropped even when no
    // store entry can be addressed.
    credential_.reset();
    const std::string identifier = serviceProviderIdentifier();
    if (identifier.empty()) return;
    if (const pf::Error error = pf::OAuth2Credential::deleteCredentialWithIdentifier(identifier))
        pf::Log::write("The station credential could not be deleted: " + error.description());
}

void NAOAuth::resetCredential() {
    forgetCredential();
    credentialWasReset();
}

void NAOAuth::resetAccessToken() {
    // The credential must be read before forgetCredential, which clears both copies; otherwise the
    // refresh token would be lost and the account with it. The replacement has an empty access
    // token and expires now. Unlike resetCredential, this does not call credentialWasReset.
    const auto held = credential();
    forgetCredential();
    pf::OAuth2Credential emptied("", "");
    if (held) emptied.setRefreshToken(held->refreshToken());
    emptied.setExpiration(pf::Date::now());
    credential_ = std::move(emptied);
    storeCredential();
}

std::string NAOAuth::accessToken() {
    const auto held = credential();
    return held ? held->accessToken() : std::string();
}

std::string NAOAuth::serviceProviderIdentifier() {
    const auto url = pf::URL::parse(oauth().baseURL());
    return url ? url->host() : std::string();
}

// Builds the client on first use and again when host, client ID or secret differ from those it was
// built with. A rebuild destroys the previous client, so the returned reference must not be kept
// across a change of settings.
pf::OAuth2Client& NAOAuth::oauth() {
    const StationSettings settings = StationSettings::current();
    const bool changed = settings.apiHost != oauthSettings_.apiHost || settings.clientID != oauthSettings_.clientID ||
                         settings.clientSecret != oauthSettings_.clientSecret;
    if (!oauth_ || changed) {
        oauthSettings_ = settings;
        oauth_ = std::make_unique<pf::OAuth2Client>(settings.apiHost, settings.clientID, settings.clientSecret);
        // A refused grant keeps the server's answer text, from which its code is read.
        oauth_->setResponseSerializer(NAJSONResponseSerializer::serializerWithReadingOptions({.allowFragments = true}));
    }
    return *oauth_;
}

}  // namespace app
