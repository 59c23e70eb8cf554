#pragma once

#include <string>

namespace tools {

// The push server's answer to a token registration (`setNotificationToken.php`): status 1 with
// the token and its kind for a complete form with a hexadecimal token, otherwise status 0 with
// an error code and a message naming what is wrong. Nothing is kept.
//
//   <register><response status="1"/><message>…</message><token>…</token><notification type="APNS"/></register>
class PushRegistrationAnswer {
public:
    struct Form {
        std::string appIdent;
        std::string type;
        std::string lang;
        std::string deviceToken;
        std::string region;
    };

    enum ErrorCode { kMissingField = 1, kBadToken = 2 };

    PushRegistrationAnswer() = delete;

    static std::string document(const Form& form);
};

}  // namespace tools
