#include "Veltrano/shell/lifecycle/AppMain.h"

#include <memory>
#include <utility>

#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/forecast/pageview/WeatherTabStoryboard.h"
#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/media/screens/MediaScreens.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/screens/ShellScreens.h"
#include "Veltrano/station/login/NALoginViewController.h"
#include "platform/ui/app/Application.h"

namespace app {

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    AppSettings settings = AppSettings::fromBundle();
    AppNeighbours neighbours;
    ShellScreens::registerInterface(settings);
    MediaScreens::registerInterface(settings);
    WeatherTabStoryboard::registerScenes();
    MapScreens::registerInterface();
    FavouritesScreens::registerInterface(settings);
    NALoginViewController::registerNib();
    ShellScreens::fillNeighbours(neighbours);
    return main(std::move(arguments), std::move(settings), std::move(neighbours));
}

int main(std::vector<std::string> arguments, AppSettings settings, AppNeighbours neighbours) {
    auto delegate = std::make_shared<AppDelegate>(std::move(settings), std::move(neighbours));
    return pf::ui::Application::main(std::move(arguments), delegate);
}

}  // namespace app
