#pragma once

#include <functional>
#include <memory>

#include "Veltrano/shell/neighbours/ShellNeighbours.h"
#include "Veltrano/shell/store/AppSettings.h"

namespace app {

// Everything the central store is handed rather than making itself: its neighbours and the
// application's settings. A neighbour left empty is simply not called (the favourites manager
// falls back to an empty in-memory list, the location wrapper to the platform's answer).
struct ShellContext {
    std::function<std::shared_ptr<FavoritesManager>()> makeFavoritesManager;
    std::shared_ptr<LocationManager> locationManager;
    std::shared_ptr<OVPicXMLLoad> pictureLoader;
    std::shared_ptr<ApplicationHooks> application;
    AppSettings settings;
};

}  // namespace app
