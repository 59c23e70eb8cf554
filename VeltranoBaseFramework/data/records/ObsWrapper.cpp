/*
 * Builds a plain observation from a dictionary, an archive or newer JSON values, and writes it
 * back out. All these forms go through the same weather keys, while the display texts are made on
 * demand in texts_.
 */
#include "VeltranoBaseFramework/data/records/ObsWrapper.h"

#include "VeltranoBaseFramework/data/records/ObservationJSON.h"
#include "VeltranoBaseFramework/data/units/WeatherValueTexts.h"
#include "platform/foundation/KeyedArchiver.h"

namespace vbase {
namespace {

enum Slot : std::size_t { kTt, kRrr, kWindSpeed, kSlots };

}  // namespace

ObsWrapper::ObsWrapper() : texts_(kSlots) {}

ObsWrapper::ObsWrapper(const pf::Dictionary& dict) : ObsFields(dict, kKeys), texts_(kSlots) {}

// Reads the keys that encodeWithCoder writes, so both follow a change of the field list together.
ObsWrapper::ObsWrapper(pf::KeyedUnarchiver& coder) : texts_(kSlots) {
    for (const char* key : kKeys) setValue(key, coder.decodeObjectForKey(key));
}

std::string ObsWrapper::formattedTt() const {
    return texts_.text(kTt, [this] { return WeatherValueTexts::temperature(tt()); });
}

std::string ObsWrapper::formattedRrr() const {
    return texts_.text(kRrr, [this] { return WeatherValueTexts::precipitation(rrr()); });
}

std::string ObsWrapper::formattedSimpleWindSpeed() const {
    return texts_.text(kWindSpeed, [this] { return WeatherValueTexts::windSpeed(ff(), false); });
}

pf::Dictionary ObsWrapper::asDict() const { return valuesOf(kKeys); }

std::string ObsWrapper::toJson() const { return ObservationJSON::write(asDict()); }

void ObsWrapper::setJsonDict(const pf::Dictionary& dict) {
    const std::optional<pf::Dictionary> newer = ObservationJSON::newerValues(date(), dict);
    if (!newer) return;
    // The set holds all 14 keys, null where `dict` had no usable value, so no field is skipped and
    // left with the older observation's value.
    for (const auto& [key, value] : *newer) setValue(key, value);
}

void ObsWrapper::encodeWithCoder(pf::KeyedArchiver& coder) const {
    for (const char* key : kKeys) coder.encodeObject(valueFor(key), key);
}

}  // namespace vbase
