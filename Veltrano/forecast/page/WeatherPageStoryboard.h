#pragma once

#include <string>

#include "Veltrano/forecast/common/ForecastStoryboard.h"

namespace app {

// The weather page's scenes: the page with its cell prototypes in the main storyboard, and the
// warning list as the initial screen of the "alerts" storyboard. Registers the other forecast
// scenes first, so the page finds the day screen.
class WeatherPageStoryboard {
public:
    WeatherPageStoryboard() = delete;

    static void registerScenes(const std::string& storyboard = ForecastStoryboard::kName);
    static void registerAlerts();
};

}  // namespace app
