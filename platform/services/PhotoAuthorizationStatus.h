#pragma once

namespace pf {

// What the user allowed the application of the photo library, with the platform's raw values.
enum class PhotoAuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
    Limited = 4,  // only the photos the user picked; the application may still add
};

}  // namespace pf
