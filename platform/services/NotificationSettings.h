#pragma once

namespace pf {

// What the user allowed the application, read through the notification centre.
struct NotificationSettings {
    enum class AuthorizationStatus { NotDetermined = 0, Denied = 1, Authorized = 2 };
    enum class Setting { NotSupported = 0, Disabled = 1, Enabled = 2 };

    AuthorizationStatus authorizationStatus = AuthorizationStatus::NotDetermined;
    Setting alertSetting = Setting::NotSupported;
    Setting soundSetting = Setting::NotSupported;
    Setting badgeSetting = Setting::NotSupported;
};

}  // namespace pf
