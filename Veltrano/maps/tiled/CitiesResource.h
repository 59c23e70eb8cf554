#pragma once

#include "Veltrano/maps/tiled/MapCityMarkers.h"

namespace app {

// The cities the map offers, read from the application's "Cities" resource in its order; an
// entry that is no dictionary is passed over, and a missing or unreadable resource is no city.
MapCityMarkers::Cities readCitiesResource();

}  // namespace app
