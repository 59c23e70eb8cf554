/*
 * Starts the process in two steps. The first overload turns the raw arguments into strings, reads
 * the settings, registers the screens and fills the neighbours, then hands all three to the
 * second. That one builds the delegate, registers the context the data store will work with, and
 * enters the platform's application loop with the delegate.
 */
#include "Veltrano/shell/lifecycle/AppMain.h"

#include <memory>
#include <utility>

#include "Veltrano/favourites/screens/FavouritesScreens.h"
#include "Veltrano/forecast/pageview/WeatherTabStoryboard.h"
#include "Veltrano/maps/player/PictureFeedStarter.h"
#include "Veltrano/maps/player/PlayerScreens.h"
#include "Veltrano/maps/screen/MapScreens.h"
#include "Veltrano/media/screens/MediaScreens.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/screens/ShellScreens.h"
#include "Veltrano/shell/store/DataStore.h"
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
    PlayerScreens::registerInterface();
    FavouritesScreens::registerInterface(settings);
    NALoginViewController::registerNib();
    ShellScreens::fillNeighbours(neighbours);
    return main(std::move(arguments), std::move(settings), std::move(neighbours));
}

int main(std::vector<std::string> arguments, AppSettings settings, AppNeighbours neighbours) {
    // The settings are copied here, not moved, because the picture loader and the context below
    // still read them.
    auto delegate = std::make_shared<AppDelegate>(settings, std::move(neighbours));
    // The store the launch makes answers with these settings and fetches picture lists through
    // the delegate's register and parse queue.
    ShellContext context;
    // The host has to be read before the settings move into the context two lines down; after that
    // move the string could be empty.
    context.pictureLoader = std::make_shared<PictureFeedStarter>(OVPicXMLLoad::Setup{delegate, settings.pictureFeedHost});
    context.application = delegate;
    context.settings = std::move(settings);
    DataStore::registerContext(std::move(context));
    return pf::ui::Application::main(std::move(arguments), delegate);
}

}  // namespace app
