#pragma once

namespace pf {

// What the user allowed the application, with the platform's raw values.
enum class LocationAuthorizationStatus {
    NotDetermined = 0,  // never asked
    Restricted = 1,     // parental controls: the user cannot allow it
    Denied = 2,
    AuthorizedAlways = 3,
    AuthorizedWhenInUse = 4,
};

inline bool isLocationAuthorized(LocationAuthorizationStatus status) {
    return status == LocationAuthorizationStatus::AuthorizedAlways ||
           status == LocationAuthorizationStatus::AuthorizedWhenInUse;
}

}  // namespace pf
