// Feeds arbitrary bytes to the reader of the map's badge-city file: whatever cities it keeps are
// written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Veltrano/maps/screen/OVMapViewController.h"
#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto list = pf::PropertyList::read(std::span<const std::uint8_t>(data, size));
    if (!list) return 0;
    const auto cities = app::OVMapViewController::weatherCitiesFromList(*list);
    const pf::Value written = app::OVMapViewController::weatherCitiesList(cities);
    const auto bytes = pf::PropertyList::write(written, pf::PropertyList::Format::XML);
    if (!bytes) return 0;  // a city's own values that no plist holds (a NaN) stop here
    const auto reread = pf::PropertyList::read(std::span<const std::uint8_t>(bytes->data(), bytes->size()));
    if (!reread) __builtin_trap();
    const auto again = app::OVMapViewController::weatherCitiesFromList(*reread);
    if (again.size() != cities.size()) __builtin_trap();
    for (std::size_t i = 0; i < cities.size(); ++i) {
        if (!(pf::Value(again[i]->asDict()) == pf::Value(cities[i]->asDict()))) __builtin_trap();
    }
    return 0;
}
