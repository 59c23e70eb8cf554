/*
 * Holds the strings under which notices are posted and observed, plus keys for their user info, as
 * shared constants, so a mistyped identifier fails to compile. DataStore's observe and post take a
 * plain const char*, so the compiler cannot tell a notice name from a key or from any other
 * string. Identifier and text are separate things, and several pairs differ.
 */
#pragma once

// The application-wide notices, by the names they are posted under.
namespace app {

// From here to OVWeatherServiceDidFailToDownload each text equals its identifier. Keep texts
// distinct when adding one, since two constants with the same text name the same thing.
inline constexpr const char* OVCurrentFavoriteChangedNotification = "OVCurrentFavoriteChangedNotification";
inline constexpr const char* OVSmartFavoriteChangedNotification = "OVSmartFavoriteChangedNotification";
inline constexpr const char* OVFavoritesUpdated = "OVFavoritesUpdated";
inline constexpr const char* OVFavoriteActionKey = "OVFavoriteActionKey";
inline constexpr const char* OVFavoriteAdded = "OVFavoriteAdded";
inline constexpr const char* OVFavoriteDeleted = "OVFavoriteDeleted";
inline constexpr const char* OVFavoriteMoved = "OVFavoriteMoved";
inline constexpr const char* OVFavoriteKey = "OVFavoriteKey";
inline constexpr const char* OVWeatherServiceDidStartDownloading = "OVWeatherServiceDidStartDownloading";
inline constexpr const char* OVWeatherServiceDidFailToDownload = "OVWeatherServiceDidFailToDownload";
// Posted by the weather service; its text differs from its name.
inline constexpr const char* OVMeteoContextDidMergeNotification = "OVMeteoContentDidMergeNotification";
inline constexpr const char* OVUserDefaultsDidChangeNotification = "OVUserDefaultsDidChangeNotification";
// The text drops the "Notification" suffix and starts in lower case, so a string literal built
// from the identifier would not match.
inline constexpr const char* FeaturedConfigUpdatedNotification = "featuredConfigUpdated";
inline constexpr const char* NeedMeteoUpdateNotification = "needMeteoUpdate";
inline constexpr const char* NeedPictureConfigUpdateNotification = "needPictureConfigUpdate";
inline constexpr const char* PictureConfigUpdatedNotification = "pictureConfigUpdated";
inline constexpr const char* SettingsUpdateNotification = "SettingsUpdate";
// Differs from its identifier in case and underscore too: the text is "THEME_CHANGED".
inline constexpr const char* ThemeChangedNotification = "THEME_CHANGED";
inline constexpr const char* WeatherMapTileLoaderNotification = "WeatherMapTileLoaderNotification";
inline constexpr const char* NADataWasUpdatedNotification = "NADataWasUpdated";
inline constexpr const char* NADataUpdateFailedNotification = "NADataUpdateFailed";
inline constexpr const char* WindThemeSettingsUpdatedNotification = "WindThemeSettingsUpdated";
// The dot is part of the text and has no meaning to C++.
inline constexpr const char* LocationManagerDidUpdateLocationNotification = "LocationManager.didUpdateLocationNotification";
inline constexpr const char* OVApplicationRequestedNotificationsAuthorization =
    "OVApplicationRequestedNotificationsAuthorization";

// User-info keys of the notices about one location.
inline constexpr const char* kNotificationUIDKey = "uid";
// A short, general text, so another entry stored under "error" in the same dictionary would
// collide with it.
inline constexpr const char* kNotificationErrorKey = "error";
inline constexpr const char* kNotificationImgTypeKey = "imgType";

}  // namespace app
