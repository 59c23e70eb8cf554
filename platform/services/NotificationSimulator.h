#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/services/NotificationCategory.h"
#include "platform/services/NotificationContent.h"
#include "platform/services/NotificationRequest.h"
#include "platform/services/UserNotification.h"
#include "platform/services/UserNotificationCenter.h"

namespace pf {

// The user and the push service around a notification centre, as a test or the demo scripts
// them: the answer to the permission prompt, taps on delivered notifications and remote pushes;
// and what the user saw. Impossible input is refused with an error and changes nothing.
class NotificationSimulator {
public:
    static constexpr const char* kErrorDomain = "NotificationSimulator";

    // A notification that arrived while the application was active, and the options its delegate answered.
    struct Presentation {
        UserNotification notification;
        unsigned options = 0;
    };

    explicit NotificationSimulator(UserNotificationCenter& center = UserNotificationCenter::current());

    // The options of the prompt on screen, if any.
    std::optional<unsigned> pendingAuthorizationPrompt() const;
    // The user allows the options asked for (all of them) or refuses; the waiting completions
    // then run on a worker thread. Refused without a prompt.
    Error answerAuthorizationPrompt(bool allow);
    // As the settings change it: Authorized with the allowed options, or Denied (options ignored).
    // NotDetermined is refused: nobody un-asks. Waiting completions hear the new answer.
    Error setAuthorization(NotificationSettings::AuthorizationStatus status, unsigned allowedOptions);

    std::vector<NotificationCategory> categories() const;
    std::vector<NotificationRequest> pendingRequests() const;
    std::vector<UserNotification> deliveredNotifications() const;
    std::vector<Presentation> presentations() const;

    // The user acts on a delivered notification; the delegate hears it on the main queue. Refused
    // for an identifier the delivered list does not hold. A tapped notification leaves the list.
    Error respond(const std::string& identifier,
                  const std::string& actionIdentifier = NotificationResponse::kDefaultActionIdentifier);
    // A push arrives now, as a notification with this identifier; it is dropped unless the user
    // allowed notifications. Refused for user info no property list carries.
    Error receiveRemoteNotification(std::string identifier, NotificationContent content);

private:
    void settle(NotificationSettings::AuthorizationStatus status, unsigned allowedOptions);

    UserNotificationCenter& center_;
};

}  // namespace pf
