#pragma once

#include <string>

#include "Veltrano/forecast/common/ForecastStoryboard.h"

namespace app {

// The wind look's page in the weather tab's storyboard, where the page view finds it by the
// look's name: the page with its row prototypes, the hourly bar strip it embeds, the segue of
// its day rows to the wind day screen and the modal help.
class WindStoryboard {
public:
    WindStoryboard() = delete;

    static void registerScenes(const std::string& storyboard = ForecastStoryboard::kName);
};

}  // namespace app
