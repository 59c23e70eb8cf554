#pragma once

#include "Veltrano/shell/onboarding/WelcomePage.h"
#include "platform/foundation/NotificationToken.h"

namespace pf {
struct Notification;
}

namespace app {

// The second welcome page: asks for permission to send notifications through the application
// delegate's push set-up, and moves on once the request has returned, whatever the answer.
class NotificationPermissionViewController : public WelcomePage {
public:
    static constexpr const char* kStoryboardIdentifier = "notificationPermissionVC";

    void viewDidLoad() override;
    void nextButtonPressed() override;
    void skipButtonPressed() override { finish(); }
    void appDidRegisterForNotifications(const pf::Notification& notification);

private:
    void decide(bool undetermined);

    pf::NotificationToken observer_;
    bool asked_ = false;
};

}  // namespace app
