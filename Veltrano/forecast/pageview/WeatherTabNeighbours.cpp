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
    neighbours.makeStationCharts = [](const std::string& deviceId) -> std::shared_ptr<pf::ui::ViewController> {
        auto delegate = AppDelegate::shared();
        if (!delegate || !delegate->neighbours().makeStationCharts) return nullptr;
        return delegate->neighbours().makeStationCharts(deviceId);
    };
    return neighbours;
}

}  // namespace app
