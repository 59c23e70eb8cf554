/*
 * Builds token requests, posts them and turns the answers into credentials. The password and
 * refresh-token overloads only assemble their grant's parameters and hand them to the general
 * overload, which adds the client's identity, resolves the address and sends the POST.
 * credentialFromAnswer then decides whether the answer is a credential or an error, so an exchange
 * that succeeded in transport can still end in the failure callback.
 */
#include "platform/services/OAuth2Client.h"

#include <cmath>

#include "platform/foundation/URL.h"
#include "platform/net/HTTPRequestSerializer.h"
#include "platform/net/JSONResponseSerializer.h"

namespace pf {

namespace {

// "expires_in" as a number of seconds, or a text of one.
std::optional<double> secondsOf(const Value& value) {
    // A text counts only if stod consumes all of it: "3600" uses 4 of 4 characters and gives 3600,
    // while "3600s" uses 4 of 5 and gives none. stod throws for a text without a number or one out
    // of range, and the catch turns both into none.
    if (auto number = value.numberValue()) return *number;
    if (const auto* text = value.string()) {
        try {
            std::size_t used = 0;
            const double seconds = std::stod(*text, &used);
            if (used == text->size()) return seconds;
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

}  // namespace

OAuth2Client::OAuth2Client(std::string baseURL, std::string clientID, std::string secret)
    : baseURL_(std::move(baseURL)), clientID_(std::move(clientID)), secret_(std::move(secret)) {
    client_.setRequestSerializer(std::make_shared<HTTPRequestSerializer>());
}

void OAuth2Client::setResponseSerializer(std::shared_ptr<const JSONResponseSerializer> serializer) {
    client_.setResponseSerializer(std::move(serializer));
}

std::shared_ptr<URLSessionTask> OAuth2Client::authenticateUsingOAuthWithURLString(
    const std::string& path, const std::string& username, const std::string& password, const std::string& scope,
    Success success, Failure failure) {
    Dictionary parameters{{"grant_type", "password"}, {"username", username}, {"password", password}};
    // An empty scope is left out of the form instead of being sent as an empty field.
    if (!scope.empty()) parameters["scope"] = scope;
    return authenticateUsingOAuthWithURLString(path, std::move(parameters), std::move(success), std::move(failure));
}

std::shared_ptr<URLSessionTask> OAuth2Client::authenticateUsingOAuthWithURLString(const std::string& path,
                                                                                 const std::string& refreshToken,
                                                                                 Success success, Failure failure) {
    return authenticateUsingOAuthWithURLString(
        path, Dictionary{{"grant_type", "refresh_token"}, {"refresh_token", refreshToken}}, std::move(success),
        std::move(failure));
}

std::shared_ptr<URLSessionTask> OAuth2Client::authenticateUsingOAuthWithURLString(const std::string& path,
                                                                                 Dictionary parameters,
                                                                                 Success success, Failure failure) {
    // Assigned last, so values the caller put under these two keys are overwritten by the client's
    // own.
    parameters["client_id"] = clientID_;
    parameters["client_secret"] = secret_;
    const auto base = URL::parse(baseURL_);
    // Empty when the base does not parse or the path does not resolve against it; POST is then
    // given an empty address.
    const auto address = base ? base->resolve(path) : std::nullopt;
    const Value* passed = find(parameters, "refresh_token");
    // Copied out of `parameters`, which is gone by the time the answer arrives. It is empty for a
    // grant without a refresh token, such as the password grant.
    const std::string given = passed ? passed->stringValue().value_or("") : std::string();
    // The handlers hold copies of the token and callbacks and do not capture `this`;
    // credentialFromAnswer is static, so they need nothing from the client object. Either callback
    // may be empty.
    return client_.POST(
        address ? address->absoluteString() : std::string(), parameters,
        [given, success, failure](const std::shared_ptr<URLSessionTask>&, const Value& answer) {
            Error error;
            const auto credential = credentialFromAnswer(answer, given, &error);
            if (credential) {
                if (success) success(*credential);
            } else if (failure) {
                failure(error);
            }
        },
        [failure](const std::shared_ptr<URLSessionTask>&, const Error& error) {
            if (failure) failure(error);
        });
}

std::optional<OAuth2Credential> OAuth2Client::credentialFromAnswer(const Value& answer, const std::string& refreshToken,
                                                                   Error* error) {
    const Dictionary* fields = answer.dictionary();
    // Tested before the access token, so an answer with both members is an error. An "error"
    // member that is null counts as absent.
    if (fields && !answer["error"].isNull()) {
        if (error) *error = Error(kErrorDomain, kErrorAnswer, {{kErrorMemberKey, answer["error"]}});
        return std::nullopt;
    }
    const auto* access = answer["access_token"].string();
    if (!fields || !access || access->empty()) {
        if (error) *error = Error::withDescription(kErrorDomain, kInvalidAnswer, "the token answer holds no access token");
        return std::nullopt;
    }
    OAuth2Credential credential(*access, answer["token_type"].stringValue().value_or(""));
    const auto* refresh = answer["refresh_token"].string();
    // An empty refresh token is treated like a missing one. With "r1" passed in, an answer of "r2"
    // stores "r2", while an empty or absent one keeps "r1".
    credential.setRefreshToken(refresh && !refresh->empty() ? *refresh : refreshToken);
    const auto seconds = secondsOf(answer["expires_in"]);
    // The finite check is needed because stod also accepts "inf" and "nan". The lifetime counts
    // from the moment the answer is handled: 3600 expires an hour from now, and 0 or less is
    // expired at once. A lifetime that cannot be read leaves the expiry unset.
    if (seconds && std::isfinite(*seconds)) credential.setExpiration(Date::now().dateByAddingTimeInterval(*seconds));
    return credential;
}

}  // namespace pf
