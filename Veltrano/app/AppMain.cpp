/*
 * Starts the application: the first overload gathers settings and neighbours and registers the
 * interface, the second builds the delegate and the store's context and enters the run loop. A
 * host that calls the second directly must do its own registration.
 */
#include "Veltrano/app/AppMain.h"

#include <memory>
#include <utility>

#include "Veltrano/app/AppComposition.h"
#include "Veltrano/maps/player/PictureFeedStarter.h"
#include "Veltrano/shell/lifecycle/AppDelegate.h"
#include "Veltrano/shell/store/DataStore.h"
#include "platform/ui/app/Application.h"

namespace app {

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    AppSettings settings = AppSettings::fromBundle();
    AppNeighbours neighbours;
    AppComposition::registerInterface(settings);
    AppComposition::fillNeighbours(neighbours);
    return main(std::move(arguments), std::move(settings), std::move(neighbours));
}

int main(std::vector<std::string> arguments, AppSettings settings, AppNeighbours neighbours) {
    // The delegate gets a copy of the settings, because they are still read and then moved below.
    auto delegate = std::make_shared<AppDelegate>(settings, std::move(neighbours));
    // The store the launch makes answers with these settings and fetches picture lists through
    // the delegate's register and parse queue.
    ShellContext context;
    // Reads the feed host, so it must come before the settings are moved into the context.
    context.pictureLoader = std::make_shared<PictureFeedStarter>(OVPicXMLLoad::Setup{delegate, settings.pictureFeedHost});
    context.application = delegate;
    context.settings = std::move(settings);
    // Registered before the loop starts, since the launch inside it makes the store.
    DataStore::registerContext(std::move(context));
    return pf::ui::Application::main(std::move(arguments), delegate);
}

}  // namespace app
