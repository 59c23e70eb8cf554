#pragma once

#include <memory>
#include <string>

#include "Veltrano/forecast/common/ForecastStoryboard.h"
#include "Veltrano/shell/neighbours/AppNeighbours.h"
#include "Veltrano/shell/store/AppSettings.h"

namespace app {

class MapPreviewParameterLoader;

// How the application is put together: every feature's storyboards, screens and settings items
// registered, and the neighbours the shell's launch calls filled with the features' real ones.
// The shell knows the features only by storyboard name and through these neighbours.
class AppComposition {
public:
    AppComposition() = delete;
    static void registerInterface(const AppSettings& settings);
    // The storyboard "settings" with the features' items in it (the warnings, the wind look).
    static void registerSettings(std::shared_ptr<MapPreviewParameterLoader> mapLayers = nullptr);
    // The weather tab with the wind look's scenes beside it in the same storyboard.
    static void registerWeatherTab(const std::string& storyboard = ForecastStoryboard::kName);
    // Leaves neighbours that are already set alone.
    static void fillNeighbours(AppNeighbours& neighbours);
};

}  // namespace app
