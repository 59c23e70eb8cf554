#pragma once

#include <string>

#include "Veltrano/forecast/common/ForecastStoryboard.h"

namespace app {

// The weather tab as its storyboard holds it: a navigation controller (the initial screen)
// around the page view, whose bar carries the side menu's button and the place's title button.
// Registers the weather pages and the other forecast scenes in the same storyboard first; the wind
// look's scenes of the tab are registered beside it by the composition root.
class WeatherTabStoryboard {
public:
    WeatherTabStoryboard() = delete;

    static void registerScenes(const std::string& storyboard = ForecastStoryboard::kName);
};

}  // namespace app
