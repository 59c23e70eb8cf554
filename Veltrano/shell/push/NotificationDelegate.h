#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/services/UserNotificationCenterDelegate.h"

namespace app {

// The user-notification centre's delegate: a push shown while the application is in use gets
// its banner only; tapping a notification opens its popup's link in the in-app browser. The
// popup is looked for in the payload, else anywhere in the user info, at most 16 levels deep.
class NotificationDelegate : public pf::UserNotificationCenterDelegate {
public:
    static constexpr int kMaximumSearchDepth = 16;

    void willPresentNotification(pf::UserNotificationCenter& center, const pf::UserNotification& notification,
                                 PresentationCompletion completion) override;
    void didReceiveNotificationResponse(pf::UserNotificationCenter& center, const pf::NotificationResponse& response,
                                        std::function<void()> completion) override;

    static void handleNotificationUserInfo(const pf::Dictionary& userInfo);
    static std::optional<pf::Dictionary> popupDictionaryFromUserInfo(const pf::Dictionary& userInfo);
    static std::optional<pf::Dictionary> findPopupInDictionary(const pf::Dictionary& dict, int depth = 0);
    static void openPopupLink(const std::string& link);
};

}  // namespace app
