#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPClient.h"
#include "platform/services/OAuth2Credential.h"

namespace pf {

class JSONResponseSerializer;
class URLSessionTask;

// An OAuth 2.0 client of one token endpoint family (RFC 6749): the resource-owner password
// grant and the refresh-token grant, each a form POST that carries the client identifier and
// secret in its body. Answers go through the response serializer (JSON by default) and end, on
// the main queue, in a credential or an error: a transport or serializer error as it came, an
// answer naming an "error" or lacking a text "access_token" kErrorDomain's codes. A refresh
// answer without "refresh_token" keeps the token it was given; one without "expires_in" never
// expires. The client logs nothing it sends or receives.
class OAuth2Client {
public:
    static constexpr const char* kErrorDomain = "pf.OAuth2";
    enum ErrorCode : std::int64_t {
        kErrorAnswer = 1,    // the endpoint answered with an "error" member
        kInvalidAnswer = 2,  // no dictionary, or no text "access_token"
    };
    // User-info key of the "error" member of an error answer.
    static constexpr const char* kErrorMemberKey = "error";

    using Success = std::function<void(const OAuth2Credential& credential)>;
    using Failure = std::function<void(const Error& error)>;

    // `baseURL` is the address the grants' paths are resolved against.
    OAuth2Client(std::string baseURL, std::string clientID, std::string secret);

    const std::string& baseURL() const { return baseURL_; }
    const std::string& clientID() const { return clientID_; }
    void setResponseSerializer(std::shared_ptr<const JSONResponseSerializer> serializer);

    // The password grant.
    std::shared_ptr<URLSessionTask> authenticateUsingOAuthWithURLString(const std::string& path,
                                                                       const std::string& username,
                                                                       const std::string& password,
                                                                       const std::string& scope, Success success,
                                                                       Failure failure);
    // The refresh-token grant.
    std::shared_ptr<URLSessionTask> authenticateUsingOAuthWithURLString(const std::string& path,
                                                                       const std::string& refreshToken,
                                                                       Success success, Failure failure);
    // Any grant: "client_id" and "client_secret" are added to `parameters`.
    std::shared_ptr<URLSessionTask> authenticateUsingOAuthWithURLString(const std::string& path, Dictionary parameters,
                                                                       Success success, Failure failure);

    // The credential of a token answer; none with `error` set for an error answer or one
    // without an access token. `refreshToken` stands in for an answer's missing one.
    static std::optional<OAuth2Credential> credentialFromAnswer(const Value& answer, const std::string& refreshToken,
                                                                Error* error);

private:
    std::string baseURL_;
    std::string clientID_;
    std::string secret_;
    HTTPClient client_;
};

}  // namespace pf
