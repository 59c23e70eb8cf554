#pragma once

#include "platform/services/OAuth2Credential.h"

namespace app {

class NAOAuth;

// Told how a sign-in of the sign-in object ended: with the credential, or with a station code.
class NAOAuthLoginDelegate {
public:
    virtual ~NAOAuthLoginDelegate() = default;
    virtual void didSucceedLogInWithCredential(NAOAuth& oAuth, const pf::OAuth2Credential& credential) = 0;
    virtual void didFailedLogInWithError(NAOAuth& oAuth, int code) = 0;
};

}  // namespace app
