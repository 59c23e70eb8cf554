#pragma once

#include <string>
#include <string_view>

namespace vbase::WeatherKeys {

// One short key names a weather value everywhere: feed attribute, store attribute, dictionary
// and JSON forms, and the accessor of the record protocols.
inline constexpr const char* date = "date";            // instant; the feed's "dtg"
inline constexpr const char* insertDtg = "insertDtg";  // instant of the last import
inline constexpr const char* expires = "expires";      // instant a new download is due
inline constexpr const char* uid = "uid";              // location identifier
inline constexpr const char* tt = "tt";                // air temperature, °C
inline constexpr const char* td = "td";                // dew point, °C
inline constexpr const char* tx = "tx";                // day's highest temperature, °C
inline constexpr const char* tn = "tn";                // day's lowest temperature, °C
inline constexpr const char* ff = "ff";                // mean wind speed, knots
inline constexpr const char* ffg = "ffg";              // gust speed, knots
inline constexpr const char* dd = "dd";                // wind direction, degrees
inline constexpr const char* ppp = "ppp";              // air pressure, hPa
inline constexpr const char* rrr = "rrr";              // precipitation amount, mm
inline constexpr const char* rrrh = "rrrh";            // hours an observation's rrr covers
inline constexpr const char* prrr = "prrr";            // precipitation probability, per cent
inline constexpr const char* n = "n";                  // cloud cover, eighths
inline constexpr const char* ww = "ww";                // present-weather code
inline constexpr const char* symbol = "symbol";        // weather-symbol code
inline constexpr const char* sun = "sun";              // sunshine: minutes per step, hours per day
inline constexpr const char* uvi = "uvi";              // UV index
inline constexpr const char* uvic = "uvic";            // UV index class
inline constexpr const char* interval = "interval";    // seconds of the step ending at date

// A forecast day's night values sit under the day keys with this suffix.
inline constexpr const char* kNightKeySuffix = "_n";

inline constexpr const char* dd_n = "dd_n";
inline constexpr const char* ff_n = "ff_n";
inline constexpr const char* ffg_n = "ffg_n";
inline constexpr const char* n_n = "n_n";
inline constexpr const char* prrr_n = "prrr_n";
inline constexpr const char* rrr_n = "rrr_n";
inline constexpr const char* symbol_n = "symbol_n";
inline constexpr const char* ww_n = "ww_n";

// The key of the night value beside a day key: "ww" gives "ww_n". Whether the day carries a
// night value for that key is the caller's knowledge (tx, tn, sun, uvi and uvic have none).
std::string nightKey(std::string_view dayKey);

}  // namespace vbase::WeatherKeys
