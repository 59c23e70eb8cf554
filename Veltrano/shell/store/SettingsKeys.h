/*
 * Names the entries of several separate stores: the settings file, the standard defaults, the
 * application-group suite, the watch context and the cloud store. Code passes these constants to
 * whichever store it holds, so the section a constant stands in tells which store it belongs to;
 * the compiler cannot check that. The texts are matched exactly, including case. Changing one
 * leaves values already saved under the old text unread, while renaming just the C++ constant is
 * harmless to stored data.
 */
#pragma once

// The keys the application keeps its state under.
namespace app::keys {

// ---- Settings file "settings.plist" ----
inline constexpr const char* kSettingsFileName = "settings.plist";
// A file name like the one above, not a key inside the settings file.
inline constexpr const char* kWeatherCitiesFileName = "weathercities.plist";
// The same text as kCloudFavorites below, but an entry of a different store.
inline constexpr const char* kFavorites = "favorites";
inline constexpr const char* kLastCity = "lastCity";
inline constexpr const char* kLastSmartFavorite = "lastSmartFavorite";
inline constexpr const char* kNetatmoStations = "netatmoStations";

// ---- Standard user defaults ----
inline constexpr const char* kTemperature = "temperature";
inline constexpr const char* kPressure = "pressure";
inline constexpr const char* kPrecipitation = "precipitation";
inline constexpr const char* kWind = "wind";
inline constexpr const char* kAltitude = "altitude";
// This key, kIsSmartFavoriteSet and the suite's kSuiteIsSmartFavoriteActive are three separate
// entries; writing one does not change the others.
inline constexpr const char* kEnableSmartFavorite = "enableSmartFavorite";
inline constexpr const char* kIsSmartFavoriteSet = "isSmartFavoriteSet";
inline constexpr const char* kEnableNetatmo = "enableNetatmo";
inline constexpr const char* kNumImg = "numImg";
inline constexpr const char* kNotificationCenterEnabled = "notificationCenterEnabled";
inline constexpr const char* kAnalyticsDisabled = "analyticsDisabled";
inline constexpr const char* kAlertsDisabled = "alertsDisabled";
inline constexpr const char* kHideSensorData = "hideSensorData";
inline constexpr const char* kParallax = "parallax";
inline constexpr const char* kShowMapPreview = "showMapPreview";
inline constexpr const char* kNumProgImg = "numProgImg";
// A key, not to be confused with PictureLists::kRadarType, which is the picture type "radar"
// passed to the database lists.
inline constexpr const char* kRadarType = "radarType";
inline constexpr const char* kImgType = "imgType";
inline constexpr const char* kPremiumMapTileParameters = "premiumMapTileParameters";
inline constexpr const char* kLastTheme = "LAST_THEME";
// The looks "LAST_THEME" names: each is the storyboard identifier of its weather page.
inline constexpr const char* kThemeStandard = "weatherViewController";
inline constexpr const char* kThemeWind = "THEMEID_WIND";
inline constexpr const char* kDeleteDB = "deleteDB";
inline constexpr const char* kDidShowWelcomeScreen = "didShowWelcomeScreen";
inline constexpr const char* kShowWelcome = "showWelcome";
// While this is false the watch help can still come up; WatchHelp::showIfDue sets it to true. A
// changed text would show the help once more to users who have already had it.
inline constexpr const char* kDidShowWatchHelp = "didShowWatchHelp";
inline constexpr const char* kDeviceToken = "deviceToken";
inline constexpr const char* kSymbolSet = "symbolSet";
inline constexpr const char* kDayDetailViewHidden = "dayDetailViewHidden";
inline constexpr const char* kTextWind = "textWind";
inline constexpr const char* kDidShowMapHint = "didShowMapHint";
// The three user feedback texts are wholly lower case, unlike most keys here, and must stay so to
// find saved values.
inline constexpr const char* kUserFeedbackIsUnfolded = "userfeedback_isunfolded";
inline constexpr const char* kUserFeedbackIsShowAtNextStart = "userfeedback_isshowatnextstart";
inline constexpr const char* kUserFeedbackIsNeverShow = "userfeedback_isnevershow";
inline constexpr const char* kHideLegacyMaps = "hideLegacyMaps";
inline constexpr const char* kLayerMenuHidden = "layerMenuHidden";
inline constexpr const char* kShowLocations = "showLocations";
inline constexpr const char* kOverlayHidden = "overlayHidden";
inline constexpr const char* kMeteoSceneManagerScenes = "MeteoSceneManagerScenes";
// The prefix DEFAULTS_KEY_ is part of the stored text here and in the two threshold keys.
inline constexpr const char* kColorbarMode = "DEFAULTS_KEY_COLORBAR_MODE";
inline constexpr const char* kThresholdMin = "DEFAULTS_KEY_THRESHOLD_MIN";
inline constexpr const char* kThresholdMax = "DEFAULTS_KEY_THRESHOLD_MAX";
inline constexpr const char* kChartSorting = "chartSorting";
inline constexpr const char* kChartSortingWindTheme = "chartSortingWindTheme";
// Begins with capital "NA", so it is distinct from "chartSorting".
inline constexpr const char* kNAChartSorting = "NAchartSorting";
inline constexpr const char* kIsWeatherOverlayPositionLeft = "isWeatherOverlayPositionLeft";
inline constexpr const char* kIsWeatherOverlayPositionTop = "isWeatherOverlayPositionTop";
inline constexpr const char* kPhotoTaggerOverlay = "photoTaggerOverlay";

// ---- Application-group suite ----
inline constexpr const char* kGroupSuite = "group.Veltrano";
// The entries from here to the end of this section live in the suite named by kGroupSuite, which
// is itself a suite name and not a key.
inline constexpr const char* kSuiteLocation = "location";
inline constexpr const char* kSuiteIsSmartFavoriteActive = "isSmartFavoriteActive";
inline constexpr const char* kSuiteLastObs = "lastObs";
inline constexpr const char* kSuiteDidDisableNotificationCenter = "didDisableNotificationCenter";
inline constexpr const char* kSuiteWidgetInstalled = "widgetInstalled";
// WatchHelp::isDue reads this from the suite but the shown flag from the other defaults object, so
// the two must not be swapped.
inline constexpr const char* kSuiteUsesWatch = "usesWatch";
inline constexpr const char* kSuiteLoggedWidgetEvent = "loggedWidgetEvent";

// ---- Watch application context and cloud store ----
inline constexpr const char* kWatchLocation = "location";
// Together with kWatchLocation this names an entry of the watch context, not of the settings file.
inline constexpr const char* kWatchSettings = "settings";
inline constexpr const char* kCloudFavorites = "favorites";

// The four unit indexes, in the order they are defaulted and mirrored.
inline constexpr const char* kUnitKeys[] = {kTemperature, kPressure, kPrecipitation, kWind};

}  // namespace app::keys
