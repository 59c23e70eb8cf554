#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/services/Keychain.h"

namespace pf {

// What an OAuth 2.0 token endpoint grants: an access token with its type, a refresh token and
// an expiry. Kept in the keychain under an identifier (the item's service; the account is
// kAccount) with the accessibility the caller chooses; the item holds a binary property list.
// A value type; no text of it ever reaches a log line.
class OAuth2Credential {
public:
    static constexpr const char* kAccount = "OAuth2Credential";

    OAuth2Credential(std::string accessToken, std::string tokenType)
        : accessToken_(std::move(accessToken)), tokenType_(std::move(tokenType)) {}

    const std::string& accessToken() const { return accessToken_; }
    const std::string& tokenType() const { return tokenType_; }
    const std::string& refreshToken() const { return refreshToken_; }
    void setRefreshToken(std::string token) { refreshToken_ = std::move(token); }
    // None: the token does not expire.
    const std::optional<Date>& expiration() const { return expiration_; }
    void setExpiration(std::optional<Date> expiration) { expiration_ = expiration; }
    // The expiry has come, by the environment's clock.
    bool isExpired() const;

    // The keychain item's bytes, and back; none for bytes of any other shape.
    Data archived() const;
    static std::optional<OAuth2Credential> fromArchive(std::span<const std::uint8_t> bytes);

    // Replaces any credential stored under `identifier`.
    static Error storeCredential(const OAuth2Credential& credential, const std::string& identifier,
                                 Keychain::Accessibility accessibility, Keychain& keychain = Keychain::defaultKeychain());
    // None when nothing is stored, the keychain cannot be read or the item is damaged (logged).
    static std::optional<OAuth2Credential> retrieveCredentialWithIdentifier(const std::string& identifier,
                                                                           Keychain& keychain = Keychain::defaultKeychain());
    static Error deleteCredentialWithIdentifier(const std::string& identifier,
                                                Keychain& keychain = Keychain::defaultKeychain());

    bool operator==(const OAuth2Credential&) const = default;

private:
    std::string accessToken_;
    std::string tokenType_;
    std::string refreshToken_;
    std::optional<Date> expiration_;
};

}  // namespace pf
