/*
 * Turns the bundled property list into shared annotation records, one for each dictionary entry,
 * ready for the markers to rank and place.
 */
#include "Veltrano/maps/tiled/CitiesResource.h"

#include "VeltranoBaseFramework/maps/pictures/OVMapCityAnnotation.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

namespace app {

MapCityMarkers::Cities readCitiesResource() {
    MapCityMarkers::Cities cities;
    const auto file = pf::Bundle::forDeliverable("Veltrano").pathForResource("Cities", "plist");
    // A path that was not found and a file that gave no list both leave `list` empty, so the one
    // test below covers them.
    const auto list = file ? pf::PropertyList::readFile(*file) : std::nullopt;
    if (!list || !list->array()) {
        pf::Log::write("The \"Cities\" resource is missing or holds no list: the map shows no cities");
        return cities;
    }
    for (const pf::Value& entry : *list->array()) {
        if (!entry.dictionary()) continue;
        auto city = std::make_shared<vbase::OVMapCityAnnotation>();
        city->setDictValues(*entry.dictionary());
        cities.push_back(std::move(city));
    }
    return cities;
}

}  // namespace app
