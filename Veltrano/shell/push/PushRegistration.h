#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace vbase {
class OVNotificationService;
}

namespace app {

// The device token's registration: with the topic messaging service and its five news topics,
// and, while notifications are allowed, with the maker's notification server under the
// "deviceToken" default. The hexadecimal token is upper case, two digits a byte.
class PushRegistration {
public:
    static constexpr const char* kDeviceTokenKey = "deviceToken";
    static constexpr const char* kProductCode = "vt";
    static constexpr const char* kTokenType = "APNS";
    static constexpr const char* kNotificationPath = "/";

    using ServiceHandler = std::function<void(std::shared_ptr<vbase::OVNotificationService>)>;

    PushRegistration() = delete;

    static std::string hexToken(const pf::Data& token);
    static std::vector<std::string> topics(const std::string& localeIdentifier);
    // The server registration waits for the notification settings; `registered` hears of the
    // service made for it, on the main queue.
    static void didRegisterForRemoteNotificationsWithDeviceToken(const pf::Data& token, const std::string& server,
                                                                 ServiceHandler registered);
    // None of the types granted: the stored token goes.
    static void didRegisterUserNotificationSettings(const pf::Dictionary& settings);
};

}  // namespace app
