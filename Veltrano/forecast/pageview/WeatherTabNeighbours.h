#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pf::ui {
class ViewController;
}

namespace app {

class DataStore;
class WelcomeTest;

// What the weather tab's page view asks of the application delegate, each with just the
// operation it uses. `ofApplication` reaches the shared delegate at every call; tests hand in
// recording ones. A neighbour left empty is not called (no network counts as unreachable).
struct WeatherTabNeighbours {
    std::function<void()> refreshSmartFavorite;
    std::function<bool()> networkAvailable;
    std::function<pf::ui::ViewController*()> rootViewController;
    std::function<std::shared_ptr<WelcomeTest>()> welcome;
    // The delegate's central store: the tab's when none was set before it loaded.
    std::function<std::shared_ptr<DataStore>()> store;

    static WeatherTabNeighbours ofApplication();
};

}  // namespace app
