/*
 * Connects the shell's screens to the application: one function registers the interface files, the
 * other supplies the objects behind the neighbour interfaces. Unless a loader was set beforehand,
 * both use the same shared tile loader.
 */
#include "Veltrano/shell/screens/ShellScreens.h"

#include "Veltrano/shell/mappictures/WeatherMapTileLoader.h"
#include "Veltrano/shell/menu/SideViewController.h"
#include "Veltrano/shell/onboarding/WelcomeViewController.h"
#include "Veltrano/shell/settings/SettingsStoryboard.h"
#include "Veltrano/shell/web/OVWebViewController.h"

namespace app {

void ShellScreens::registerInterface(const AppSettings& settings) {
    SettingsStoryboard::registerStoryboard(WeatherMapTileLoader::shared());
    WelcomeViewController::registerStoryboard();
    SideViewController::registerScenes(kMenuStoryboard, settings.imprint);
}

void ShellScreens::fillNeighbours(AppNeighbours& neighbours) {
    if (!neighbours.mapTileLoader) neighbours.mapTileLoader = WeatherMapTileLoader::shared();
    if (!neighbours.welcome) neighbours.welcome = std::make_shared<WelcomeScreenTest>();
    // This neighbour is a factory, asked for a page by nib name, not a ready object like the two
    // above.
    if (!neighbours.makeWebPage)
        neighbours.makeWebPage = [](const std::string& nibName) -> std::shared_ptr<WebPageScreen> {
            return OVWebViewController::withNibName(nibName);
        };
}

}  // namespace app
