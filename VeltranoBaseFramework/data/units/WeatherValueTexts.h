#pragma once

#include <optional>
#include <string>

#include "VeltranoBaseFramework/data/records/Number.h"

namespace vbase {

// The display texts of weather values in the units the user has set (read from the standard
// user defaults at each call), shared by the store records and their plain copies so both read
// alike. An empty value reads "-".
class WeatherValueTexts {
public:
    WeatherValueTexts() = delete;

    static std::string temperature(const std::optional<Number>& celsius);
    static std::string precipitation(const std::optional<Number>& mm);
    // "40%"; −9999 reads "-" too.
    static std::string percent(const std::optional<Number>& percent);
    // Whole units; −9999 reads "-", and with `negativeIsMissing` any negative speed.
    static std::string windSpeed(const std::optional<Number>& knots, bool negativeIsMissing);
    // Minutes of sunshine with the localised "min".
    static std::string sunMinutes(const std::optional<Number>& minutes);
    // Sunshine for a screen reader, with the localised `unitKey` ("minutes", "hours") after it.
    static std::string sunAccessible(const std::optional<Number>& sun, const std::string& unitKey);
    // The base framework's localised text for `key`.
    static std::string localized(const std::string& key);
};

}  // namespace vbase
