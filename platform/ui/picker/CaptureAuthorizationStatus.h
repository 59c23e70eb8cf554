#pragma once

namespace pf::ui {

// What the user allowed the application of the camera, with the platform's raw values.
enum class CaptureAuthorizationStatus {
    NotDetermined = 0,  // never asked
    Restricted = 1,     // parental controls: the user cannot allow it
    Denied = 2,
    Authorized = 3,
};

}  // namespace pf::ui
