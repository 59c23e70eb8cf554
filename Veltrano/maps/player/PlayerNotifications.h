#pragma once

namespace app {

// Tells the player that no picture list could be had: it shows its no-connection picture when
// it holds none. Posted on the main thread by a picture-list request that failed.
inline constexpr const char* NoConnectionPlayerNotification = "noConnectionPlayer";

}  // namespace app
