#pragma once

namespace pf {

// Posted by the environment (no sender, no user info), on the thread that set it, after the
// current locale identifier changed to a different one.
inline constexpr const char* CurrentLocaleDidChangeNotification = "CurrentLocaleDidChangeNotification";

}  // namespace pf
