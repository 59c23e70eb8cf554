/*
 * Converts locations to and from their dictionary form, turning unsuitable input into an empty
 * result.
 */
#include "Veltrano/shell/store/LocationForms.h"

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/location/OVInvalidLocationException.h"
#include "platform/foundation/Log.h"

namespace app {

std::optional<pf::Dictionary> dictionaryForm(const vbase::LocationResult* location) {
    if (!location || !location->name() || !location->longitude() || !location->latitude()) return std::nullopt;
    // A location with name and coordinates can still be refused by asDict; the exception ends here
    // as nullopt.
    try {
        return location->asDict();
    } catch (const vbase::OVInvalidLocationException&) {
        return std::nullopt;
    }
}

// Builds the whole dictionary just to test it, so a usable location is one that can also be
// stored.
bool isUsableLocation(const vbase::LocationResult* location) {
    return location && location->checkValidity() && dictionaryForm(location).has_value();
}

std::shared_ptr<vbase::LocationResult> locationFromValue(const pf::Value& value, const char* what) {
    // Null counts as absent and is not logged, unlike a value of the wrong type.
    if (value.isNull()) return nullptr;
    const auto* dict = value.dictionary();
    if (!dict) {
        pf::Log::write(std::string(what) + " is no location dictionary; skipped");
        return nullptr;
    }
    return std::make_shared<vbase::LocationResult>(*dict);
}

}  // namespace app
