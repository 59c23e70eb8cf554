/*
 * Gives the event texts one shared definition, so that screens name an event through a constant
 * instead of repeating its spelling. Page events are complete in one text, with the screen as its
 * prefix. The other events are split in two: a category constant says where, and an action from
 * the namespace for that category says what. The constants are inline, so including the header in
 * many sources still yields one object for each.
 */
#pragma once

// Names the screens send: the page events they log straight to the sink (ungated), and the
// categories and actions of the category/action events they send through AnalyticsWrapper.
namespace app::analytics {

// ---- Page events ----
inline constexpr const char* HomeTabPageView = "Home_Tab_Page_View";
// A tab's page view and its tap are separate events, and the same pair exists for the maps,
// radar/satellite, search and more tabs.
inline constexpr const char* HomeTabTap = "Home_Tab_Tap";
inline constexpr const char* HomeTabDayDetail = "Home_Tab_Day_Detail";
inline constexpr const char* HomeTabRefresh = "Home_Tab_Refresh";
inline constexpr const char* MapsTabPageView = "Maps_Tab_Page_View";
inline constexpr const char* MapsTabTap = "Maps_Tab_Tap";
inline constexpr const char* MapsTabRegionChangeTapped = "Maps_Tab_Region_Change_Tapped";
inline constexpr const char* MapsTabLocateMeTapped = "Maps_Tab_LocateMe_Tapped";
inline constexpr const char* MapsTabSliderUpScrubbed = "Maps_Tab_SliderUp_Scrubbed";
inline constexpr const char* MapsTabPlayTapped = "Maps_Tab_Play_Tapped";
inline constexpr const char* RadSatTabPageView = "RadSat_Tab_Page_View";
inline constexpr const char* RadSatTabTap = "RadSat_Tab_Tap";
// Switching to radar and switching to satellite are two events here, as a page event has no
// further field to tell them apart.
inline constexpr const char* RadSatTabChangeMapRadar = "RadSat_Tab_Change_Map_Radar";
inline constexpr const char* RadSatTabChangeMapSat = "RadSat_Tab_Change_Map_Sat";
inline constexpr const char* RadSatTabSliderUp = "RadSat_Tab_Slider_Up";
inline constexpr const char* RadSatTabEnablePrec = "RadSat_Tab_Enable_Prec";
inline constexpr const char* RadSatTabPlayTapped = "RadSat_Tab_Play_Tapped";
inline constexpr const char* SearchTabPageView = "Search_Tab_Page_View";
inline constexpr const char* SearchTabTap = "Search_Tab_Tap";
inline constexpr const char* SearchTabToggleView = "Search_Tab_Toggle_View";
inline constexpr const char* SearchTabLocateTapped = "Search_Tab_Locate_Tapped";
inline constexpr const char* SearchTabFavouriteTapped = "Search_Tab_Favourite_Tapped";
inline constexpr const char* MoreTabPageView = "More_Tab_Page_View";
// This one has "Page" in its text, unlike the taps of the other tabs, so the text cannot be
// derived from the tab's name.
inline constexpr const char* MoreTabPageTap = "More_Tab_Page_Tap";
inline constexpr const char* MoreTabWeatherNewsView = "More_Tab_Weather_News_View";
inline constexpr const char* SettingsPageView = "Settings_Page_View";
inline constexpr const char* MenuTapped = "Menu_Tapped";
// Separate from the "Share" action in the menu namespace: this is a whole page event, that one
// needs the menu category beside it.
inline constexpr const char* MenuShareTapped = "Menu_Share_Tapped";
inline constexpr const char* WatchExtensionHelpShowed = "Watch_Extension_Help_Showed";

// ---- Categories ----
inline constexpr const char* CategoryMain = "Main";
// The webcam screen sends "Menu" and "Open webcams" as literals, so a change to either text here
// has to be made there as well.
inline constexpr const char* CategoryMenu = "Menu";
inline constexpr const char* CategoryDay = "Day";
// Written with a slash, while the page events of the same tab begin with "RadSat"; the two forms
// are not interchangeable.
inline constexpr const char* CategoryRadSat = "Rad/Sat";
inline constexpr const char* CategoryMaps = "Maps";
inline constexpr const char* CategoryFavourites = "Favourites";
inline constexpr const char* CategoryMore = "More";
inline constexpr const char* CategoryPreferences = "Preferences";
inline constexpr const char* CategoryCharts = "Charts";
// Goes with the actions in the photo namespace; the other categories have a namespace of nearly
// the same name.
inline constexpr const char* CategoryWeatherPhoto = "Weather photo";

// ---- Actions ----
namespace main {
// The namespaces let actions of different categories share a constant name. Nothing in the types
// ties an action to its category, since both are plain character pointers, so the caller has to
// pair them correctly.
inline constexpr const char* OpenWeather = "Open weather";
inline constexpr const char* SwipeFavourites = "Swipe favourites";
inline constexpr const char* OpenDayDetails = "Open day details";
inline constexpr const char* PullToRefresh = "Pull to refresh";
inline constexpr const char* ClickOnObsSymbol = "Click on Obs symbol";
inline constexpr const char* OpenAlerts = "Open alerts";
inline constexpr const char* OpenCharts = "Open charts";
}  // namespace main
namespace menu {
inline constexpr const char* UseWatchExtension = "Use Apple Watch extension";
inline constexpr const char* OpenRadSat = "Open rad/sat";
inline constexpr const char* OpenWebcams = "Open webcams";
inline constexpr const char* OpenSettings = "Open settings";
inline constexpr const char* OpenMaps = "Open maps";
inline constexpr const char* OpenMore = "Open more";
inline constexpr const char* OpenFavourites = "Open favourites";
// Has the same text as the action in the more namespace; only the category tells whether the news
// was opened from the menu or from there.
inline constexpr const char* OpenNews = "Open news";
inline constexpr const char* Share = "Share";
}  // namespace menu
namespace day {
inline constexpr const char* OpenHourDetails = "Open hour details";
inline constexpr const char* Popup = "Popup";
inline constexpr const char* PopupDetails = "Popup details";
}  // namespace day
namespace radsat {
inline constexpr const char* OpenRadar = "Open radar";
inline constexpr const char* OpenSat = "Open sat";
// "Scrubbing" and "Play" occur for the maps too, with equal texts, so an event sent with the wrong
// category would count for the other screen.
inline constexpr const char* Scrubbing = "Scrubbing";
inline constexpr const char* EnablePrecType = "Enable prec type";
inline constexpr const char* Play = "Play";
}  // namespace radsat
namespace maps {
inline constexpr const char* ChangeRegion = "Change region";
inline constexpr const char* LocateMe = "Locate me";
inline constexpr const char* SwitchOverlay = "Switch overlay";
inline constexpr const char* Scrubbing = "Scrubbing";
inline constexpr const char* Play = "Play";
}  // namespace maps
namespace favourites {
inline constexpr const char* SearchOnMap = "Search on map";
inline constexpr const char* OpenHelp = "Open help";
// Starts in lower case, as "add favorite" below does, which also has another spelling than its
// neighbours. The texts are sent as they stand, so tidying them would produce different events.
inline constexpr const char* ToggleView = "toggle view";
inline constexpr const char* OpenFavourite = "Open favourite";
inline constexpr const char* LoginNetatmo = "Login Netatmo";
inline constexpr const char* SearchForLocation = "Search for location";
inline constexpr const char* AddFavorite = "add favorite";
}  // namespace favourites
namespace more {
inline constexpr const char* OpenNews = "Open news";
}  // namespace more
namespace preferences {
inline constexpr const char* ChangeWindTheme = "Change wind theme";
inline constexpr const char* ChangeNotificationCentre = "Change notification centre";
inline constexpr const char* ChangeAnalytics = "Change analytics";
inline constexpr const char* ChangeLocalWeather = "Change local weather";
// Names only the setting, where the other preference actions start with "Change".
inline constexpr const char* Parallax = "Parallax";
}  // namespace preferences
namespace charts {
inline constexpr const char* SortCharts = "Sort charts";
}  // namespace charts
namespace photo {
// The photo actions belong under "Weather photo", not under the maps, which have their own overlay
// action with the text "Switch overlay".
inline constexpr const char* ChangeOverlay = "Change overlay";
inline constexpr const char* SharePhoto = "Share photo";
inline constexpr const char* TakePhoto = "Take photo";
}  // namespace photo

}  // namespace app::analytics
