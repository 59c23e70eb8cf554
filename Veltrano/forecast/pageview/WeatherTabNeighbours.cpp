/*
 * Binds each neighbour to the application delegate, looked up afresh in every call, so the
 * returned struct holds no pointer to it. While there is no shared delegate, the refresh does
 * nothing and the lookups for controller, welcome and store give null.
 */
#include "Veltrano/forecast/pageview/WeatherTabNeighbours.h"

#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/store/DataStore.h"

namespace app {

WeatherTabNeighbours WeatherTabNeighbours::ofApplication() {
    WeatherTabNeighbours neighbours;
    neighbours.refreshSmartFavorite = [] {
        if (auto delegate = AppDelegate::shared()) delegate->refreshSmartFavorite();
    };
    neighbours.networkAvailable = [] { return AppDelegate::networkAvailable(); };
    neighbours.rootViewController = []() -> pf::ui::ViewController* {
        auto delegate = AppDelegate::shared();
        return delegate ? delegate->rootViewController() : nullptr;
    };
    neighbours.welcome = []() -> std::shared_ptr<WelcomeTest> {
        auto delegate = AppDelegate::shared();
        return delegate ? delegate->neighbours().welcome : nullptr;
    };
    neighbours.store = []() -> std::shared_ptr<DataStore> {
        auto delegate = AppDelegate::shared();
        DataStore* store = delegate ? delegate->dataStore() : nullptr;
        // Turns the delegate's raw pointer into shared ownership; shared_from_this needs the store
        // to be owned by a shared_ptr already.
        return store ? store->shared_from_this() : nullptr;
    };
    return neighbours;
}

}  // namespace app
