#include "Veltrano/app/AppComposition.h"

#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/forecast/pageview/WeatherTabStoryboard.h"
#include "Veltrano/maps/player/PlayerScreens.h"
#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/media/screens/MediaScreens.h"
#include "Veltrano/shell/screens/ShellScreens.h"
#include "Veltrano/station/login/NALoginViewController.h"
#include "Veltrano/wind/charts/ChartStoryboard.h"
#include "Veltrano/wind/page/WindStoryboard.h"

namespace app {

void AppComposition::registerInterface(const AppSettings& settings) {
    ShellScreens::registerInterface(settings);
    ChartStoryboard::registerScenes();
    MediaScreens::registerInterface(settings);
    registerWeatherTab();
    MapScreens::registerInterface();
    PlayerScreens::registerInterface();
    FavouritesScreens::registerInterface(settings);
    NALoginViewController::registerNib();
}

void AppComposition::registerWeatherTab(const std::string& storyboard) {
    WeatherTabStoryboard::registerScenes(storyboard);
    WindStoryboard::registerScenes(storyboard);
}

void AppComposition::fillNeighbours(AppNeighbours& neighbours) { ShellScreens::fillNeighbours(neighbours); }

}  // namespace app
