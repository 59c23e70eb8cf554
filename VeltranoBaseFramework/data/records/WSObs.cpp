/*
 * Formats and keeps an observation's display texts, and exchanges its values with others in
 * dictionary and JSON form.
 */
#include "VeltranoBaseFramework/data/records/WSObs.h"

#include "VeltranoBaseFramework/data/records/ObservationJSON.h"

namespace vbase {
namespace {
namespace K = WeatherKeys;
}  // namespace

const std::string& WSObs::formattedTt() const {
    return cached(formattedTt_, [this] { return temperatureText(K::tt); });
}

const std::string& WSObs::formattedRrr() const {
    return cached(formattedRrr_, [this] { return precipitationText(K::rrr); });
}

const std::string& WSObs::formattedSimpleWindSpeed() const {
    return cached(formattedSimpleWindSpeed_, [this] { return windSpeedText(K::ff, false); });
}

void WSObs::resetCache() {
    formattedTt_.clear();
    formattedRrr_.clear();
    formattedSimpleWindSpeed_.clear();
    // Only the flag is dropped; `isDaylight_` keeps its value until it is set again.
    daylightSet_ = false;
}

pf::Dictionary WSObs::asDict() const { return dictionaryOf(kKeys); }

std::string WSObs::toJson() const { return ObservationJSON::write(asDict()); }

// With a stored date of 1000 s, a `dict` dated 900 or 1000 changes nothing. One dated 1100
// replaces the values, and keys it lacks arrive as null, so no old value stays beside the new
// ones.
void WSObs::setJsonDict(const pf::Dictionary& dict) {
    const std::optional<pf::Dictionary> newer = ObservationJSON::newerValues(date(), dict);
    if (!newer) return;
    for (const auto& [key, value] : *newer) setValue(key, value);
}

}  // namespace vbase
