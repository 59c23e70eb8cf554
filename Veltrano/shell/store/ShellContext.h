#pragma once

#include <functional>
#include <memory>

#include "Veltrano/shell/neighbours/ShellNeighbours.h"
#include "Veltrano/shell/store/AppSettings.h"

namespace app {

class FavoritesManager;

// Everything the central store is handed rather than making itself: its neighbours and the
// application's settings. A neighbour left empty is simply not called; without a maker the store
// makes the real favourites manager (tests hand in one that records).
struct ShellContext {
    std::function<std::shared_ptr<FavoritesManager>()> makeFavoritesManager;
    std::shared_ptr<PictureListStarter> pictureLoader;
    // Held weakly: the application delegate answers these and owns the store in turn.
    std::weak_ptr<ApplicationHooks> application;
    AppSettings settings;
};

}  // namespace app
