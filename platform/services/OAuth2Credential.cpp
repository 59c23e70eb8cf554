/*
 * Turns a credential into a binary property list and back, and keeps those bytes in a keychain
 * under the caller's identifier and kAccount. archived and fromArchive must agree on keys and
 * types, since storing uses the one and retrieving the other. A missing item is a normal outcome:
 * storing then adds it, retrieving returns none without a log line, and deleting reports success.
 */
#include "platform/services/OAuth2Credential.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace pf {

namespace {

// These names are part of the stored format. If one of the first three changes, items stored
// earlier are rejected as damaged; if the expiration key changes, they read as never expiring.
constexpr const char* kAccessTokenKey = "accessToken";
constexpr const char* kTokenTypeKey = "tokenType";
constexpr const char* kRefreshTokenKey = "refreshToken";
constexpr const char* kExpirationKey = "expiration";

}  // namespace

// The expiry moment itself counts as expired: with expiry at second 3600, 3599 is still valid and
// 3600 is not.
bool OAuth2Credential::isExpired() const { return expiration_ && !(Date::now() < *expiration_); }

Data OAuth2Credential::archived() const {
    Dictionary fields{{kAccessTokenKey, accessToken_}, {kTokenTypeKey, tokenType_}, {kRefreshTokenKey, refreshToken_}};
    if (expiration_) fields[kExpirationKey] = *expiration_;
    // A failed write gives empty bytes, which storeCredential takes as its sign to stop.
    return PropertyList::write(Value(std::move(fields)), PropertyList::Format::Binary).value_or(Data());
}

std::optional<OAuth2Credential> OAuth2Credential::fromArchive(std::span<const std::uint8_t> bytes) {
    const auto value = PropertyList::read(bytes);
    const Dictionary* fields = value ? value->dictionary() : nullptr;
    if (!fields) return std::nullopt;
    const Value& root = *value;
    const auto* access = root[kAccessTokenKey].string();
    const auto* type = root[kTokenTypeKey].string();
    const auto* refresh = root[kRefreshTokenKey].string();
    // All three texts must be present, though they may be empty: archived writes the refresh token
    // even when there is none.
    if (!access || !type || !refresh) return std::nullopt;
    const Value& expiry = root[kExpirationKey];
    // An expiry of the wrong type rejects the whole item; ignoring it would yield a token that
    // never expires.
    if (!expiry.isNull() && !expiry.dateValue()) return std::nullopt;
    OAuth2Credential credential(*access, *type);
    credential.setRefreshToken(*refresh);
    credential.setExpiration(expiry.dateValue());
    return credential;
}

Error OAuth2Credential::storeCredential(const OAuth2Credential& credential, const std::string& identifier,
                                        Keychain::Accessibility accessibility, Keychain& keychain) {
    Data bytes = credential.archived();
    if (bytes.empty()) return Error(Keychain::kErrorDomain, Keychain::kParameterError);
    // Update comes first so that an existing item is replaced; add runs only when there was none.
    // Any other failure is returned as it is. `bytes` is not moved here because add may still need
    // it.
    Error error = keychain.update(identifier, kAccount, bytes, accessibility);
    if (!error || error.code() != Keychain::kItemNotFoundError) return error;
    return keychain.add({identifier, kAccount, std::move(bytes), accessibility});
}

std::optional<OAuth2Credential> OAuth2Credential::retrieveCredentialWithIdentifier(const std::string& identifier,
                                                                                  Keychain& keychain) {
    Error error;
    const auto item = keychain.read(identifier, kAccount, &error);
    if (!item) {
        if (error && error.code() != Keychain::kItemNotFoundError) Log::write("The OAuth2 credential could not be read: " + error.description());
        return std::nullopt;
    }
    auto credential = fromArchive(item->value);
    // The damaged item stays in the keychain until a later store or delete.
    if (!credential) Log::write("The stored OAuth2 credential is damaged and was not used");
    return credential;
}

Error OAuth2Credential::deleteCredentialWithIdentifier(const std::string& identifier, Keychain& keychain) {
    Error error = keychain.remove(identifier, kAccount);
    if (error && error.code() == Keychain::kItemNotFoundError) return Error();
    return error;
}

}  // namespace pf
