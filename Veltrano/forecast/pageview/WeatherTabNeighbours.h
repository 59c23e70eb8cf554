#pragma once

#include <functional>
#include <memory>
#include <string>

namespace pf::ui {
class ViewController;
}

namespace app {

class WelcomeTest;

// What the weather tab's page view asks of the application delegate, each with just the
// operation it uses. `ofApplication` reaches the shared delegate at every call; tests hand in
// recording ones. A neighbour left empty is not called (no network counts as unreachable).
struct WeatherTabNeighbours {
    std::function<void()> refreshSmartFavorite;
    std::function<bool()> networkAvailable;
    std::function<pf::ui::ViewController*()> rootViewController;
    std::function<std::shared_ptr<WelcomeTest>()> welcome;

    static WeatherTabNeighbours ofApplication();
};

}  // namespace app
