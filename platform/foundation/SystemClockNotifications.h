#pragma once

namespace pf {

// Posted by the application object when the day changes at midnight, the user sets the clock or
// the time zone, or a daylight-saving change happens.
inline constexpr const char* ApplicationSignificantTimeChangeNotification = "ApplicationSignificantTimeChangeNotification";

}  // namespace pf
