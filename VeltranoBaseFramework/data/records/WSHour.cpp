/*
 * Formats a forecast hour's stored values for display, keeping each text until resetCache empties
 * it. The screen-reader text for sunshine bypasses the cache and is built at each call.
 */
#include "VeltranoBaseFramework/data/records/WSHour.h"

#include "VeltranoBaseFramework/data/units/WeatherValueTexts.h"

namespace vbase {
namespace {
namespace K = WeatherKeys;
}  // namespace

const std::string& WSHour::formattedTt() const {
    return cached(formattedTt_, [this] { return temperatureText(K::tt); });
}

const std::string& WSHour::formattedPrrr() const {
    return cached(formattedPrrr_, [this] { return percentText(K::prrr); });
}

const std::string& WSHour::formattedRrr() const {
    return cached(formattedRrr_, [this] { return precipitationText(K::rrr); });
}

const std::string& WSHour::formattedSun() const {
    return cached(formattedSun_, [this] { return WeatherValueTexts::sunMinutes(sun()); });
}

const std::string& WSHour::formattedSimpleWindSpeed() const {
    // With false, only −9999 reads "-"; other negative speeds are formatted as they are, unlike in
    // a forecast day.
    return cached(formattedSimpleWindSpeed_, [this] { return windSpeedText(K::ff, false); });
}

std::string WSHour::formattedSunAccessible() const { return sunAccessibleText("minutes"); }

// Each kept text must be cleared here; one left out would go on showing the old unit after a
// settings change.
void WSHour::resetCache() {
    formattedTt_.clear();
    formattedPrrr_.clear();
    formattedRrr_.clear();
    formattedSun_.clear();
    formattedSimpleWindSpeed_.clear();
}

pf::Dictionary WSHour::asDict() const { return dictionaryOf(kKeys); }

}  // namespace vbase
