#include "Veltrano/forecast/pageview/WeatherTabNeighbours.h"

#include "Veltrano/shell/lifecycle/AppDelegate.h"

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
    return neighbours;
}

}  // namespace app
