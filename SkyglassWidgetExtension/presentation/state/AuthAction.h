#pragma once

#include <optional>
#include <string>

#include "SkyglassWidgetExtension/data/network/APIError.h"
#include "platform/reactive/Result.h"

namespace widget {

// Asks for a token, or carries the answer of a token request.
class AuthAction {
public:
    using Response = pf::Result<std::string, APIError>;

    static AuthAction authRequest() { return AuthAction(std::nullopt); }
    static AuthAction authResponse(Response response) { return AuthAction(std::move(response)); }

    bool isAuthRequest() const { return !response_; }
    // The answer of an authResponse; none for authRequest.
    const Response* response() const { return response_ ? &*response_ : nullptr; }

    bool operator==(const AuthAction&) const = default;

private:
    explicit AuthAction(std::optional<Response> response) : response_(std::move(response)) {}

    std::optional<Response> response_;
};

}  // namespace widget
