#pragma once

namespace vbase {

// Keys and values of the location search's result dictionaries and its notification.
inline constexpr const char* GeoCityNode = "CityNode";           // list of cities
inline constexpr const char* GeoPOINode = "POINode";             // list of points of interest
inline constexpr const char* GeoWeatherStationNode = "StationNode";  // reserved; no request fills it
inline constexpr const char* GeoSearchInfo = "SearchInfo";       // paging of the city list (CitiesNode)
inline constexpr const char* GeoSearchMethodKey = "SearchMethod";
inline constexpr const char* GeoSearchMethodSearch = "LocationSearch";
inline constexpr const char* GeoSearchMethodLBS = "LBSSearch";
inline constexpr const char* GeoSearchMethodLocationLookup = "LocationLookup";
inline constexpr const char* GeoSearchReceivedNotification = "GeoSearchReceivedNotification";

// A search or identifier answer with an HTTP error status (400 and above) fails with an error of
// this domain, the status as its code and the address under "url".
inline constexpr const char* GeoServiceErrorDomain = "de.orvenna.GeoService";
inline constexpr int GeoServiceFirstErrorStatus = 400;

}  // namespace vbase
