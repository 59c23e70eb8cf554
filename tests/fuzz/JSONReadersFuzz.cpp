// Feeds arbitrary bytes to the JSON readers of the services: a place's JSON form, the location
// search's identifier answer and an observation's JSON form, as the companions hand them over.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "VeltranoBaseFramework/data/location/LocationResult.h"
#include "VeltranoBaseFramework/data/location/OVInvalidLocationException.h"
#include "VeltranoBaseFramework/data/records/ObsWrapper.h"
#include "VeltranoBaseFramework/data/search/GeoService.h"
#include "platform/foundation/JSON.h"

namespace {

void readPlace(std::string_view json) {
    const vbase::LocationResult place(json);
    if (!place.checkValidity()) return;
    try {
        // A valid place writes its JSON form, and that form reads back as a valid place.
        const std::string written = place.asJSON();
        if (!written.empty() && !vbase::LocationResult(written).checkValidity()) __builtin_trap();
    } catch (const vbase::OVInvalidLocationException&) {
        // A valid record without a coordinate refuses its dictionary form, as documented.
    }
}

void readObservation(const pf::Data& bytes) {
    const auto json = pf::JSON::parse(bytes);
    const pf::Dictionary* dict = json ? json->dictionary() : nullptr;
    if (!dict) return;
    vbase::ObsWrapper observation;
    observation.setJsonDict(*dict);
    (void)observation.asDict();
    (void)observation.toJson();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pf::Data bytes(data, data + size);
    readPlace(std::string_view(reinterpret_cast<const char*>(data), size));
    pf::Error error;
    (void)vbase::GeoService::identifierOfAnswer(bytes, error);
    readObservation(bytes);
    return 0;
}
