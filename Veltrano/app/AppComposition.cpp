/*
 * Connects the features to the shell at launch by registering their screens and filling the hooks
 * the shell calls. registerInterface does the whole registration, while registerSettings and
 * registerWeatherTab each cover one storyboard. fillNeighbours is separate because it works on an
 * object the caller owns and may have partly filled.
 */
#include "Veltrano/app/AppComposition.h"

#include <utility>

#include "Veltrano/app/MapJump.h"
#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/forecast/pageview/WeatherTabStoryboard.h"
#include "Veltrano/forecast/warnings/WarningSettingsScene.h"
#include "Veltrano/maps/player/PlayerScreens.h"
#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/media/screens/MediaScreens.h"
#include "Veltrano/shell/screens/ShellScreens.h"
#include "Veltrano/shell/settings/SettingsStoryboard.h"
#include "Veltrano/station/login/NALoginViewController.h"
#include "Veltrano/station/sync/NADeviceManager.h"
#include "Veltrano/wind/charts/ChartStoryboard.h"
#include "Veltrano/wind/favourites/WindThemeFavoriteCell.h"
#include "Veltrano/wind/page/WindStoryboard.h"
#include "Veltrano/wind/settings/WindSettingsScene.h"

namespace app {

namespace {

// The items the features add to the storyboard "settings".
void registerFeatureSettings() {
    WarningSettingsScene::registerScene();
    WindSettingsScene::registerScene();
}

}  // namespace

void AppComposition::registerInterface(const AppSettings& settings) {
    ShellScreens::registerInterface(settings);
    // Shared with registerSettings, so a settings item added to the helper appears by both routes.
    registerFeatureSettings();
    ChartStoryboard::registerScenes();
    MediaScreens::registerInterface(settings);
    // Without an argument the scenes go into the storyboard named by ForecastStoryboard::kName.
    registerWeatherTab();
    MapScreens::registerInterface();
    PlayerScreens::registerInterface();
    FavouritesScreens::registerInterface(settings, {WindThemeFavoriteCell::favouritesRow()});
    NALoginViewController::registerNib();
}

void AppComposition::registerSettings(std::shared_ptr<MapPreviewParameterLoader> mapLayers) {
    // The storyboard is registered before the features add their items to it.
    SettingsStoryboard::registerStoryboard(std::move(mapLayers));
    registerFeatureSettings();
}

void AppComposition::registerWeatherTab(const std::string& storyboard) {
    // Both calls must get the same name, or the wind scenes would land in another storyboard than
    // the tab.
    WeatherTabStoryboard::registerScenes(storyboard);
    WindStoryboard::registerScenes(storyboard);
}

void AppComposition::fillNeighbours(AppNeighbours& neighbours) {
    ShellScreens::fillNeighbours(neighbours);
    // Only an empty hook is filled, so one set by the caller or by the shell above stays. The
    // device manager is fetched when the hook runs, not here.
    if (!neighbours.synchronizeStations)
        neighbours.synchronizeStations = [] { NADeviceManager::sharedManager().sync(); };
    if (!neighbours.jumpToMap) neighbours.jumpToMap = MapJump::jumpToMapEngineCenteredOnLocation;
}

}  // namespace app
