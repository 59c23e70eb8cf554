#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/services/UserNotification.h"

namespace pf {

// A push as the notification host delivers it: the JSON the push carried becomes the user info
// of the request's content as it is; its "aps" "alert" gives the title and body (a text alert is
// the body alone).
class RemoteNotification {
public:
    static constexpr const char* kErrorDomain = "pf.RemoteNotification";
    static constexpr const char* kIdentifier = "remote";

    // None, with `error` set, when the text is no JSON object.
    static std::optional<UserNotification> fromJSON(std::string_view json, Error* error = nullptr);
    static UserNotification fromUserInfo(Dictionary userInfo);
};

}  // namespace pf
