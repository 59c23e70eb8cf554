#pragma once

#include <string>

namespace vbase {

// What a push-token registration tells the push server.
struct OVNotificationToken {
    std::string appIdent;     // the application identifier
    std::string type;         // the kind of token; the application sends "APNS"
    std::string lang;         // a language code
    std::string deviceToken;  // the token as text
    std::string region;       // the region or locale code
};

}  // namespace vbase
