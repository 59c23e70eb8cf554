#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/ui/controller/ViewController.h"

namespace pf::ui {
class TabBarController;
}
namespace vbase {
class LocationResult;
}

namespace app {

// The neighbours the application delegate calls during launch, each with just the operations it
// uses. The host hands in stand-ins, tests recording fakes, later subsystems the real ones.

// The onboarding pages' test whether they are due; when they are, they ask for the permissions
// themselves.
class WelcomeTest {
public:
    virtual ~WelcomeTest() = default;
    virtual void shouldShowWelcomeScreenWithCompletionHandler(std::function<void(bool show)> completion) = 0;
};

// Who asks for location permission after the welcome pages; left empty, the shared wrapper does.
class LocationPermission {
public:
    virtual ~LocationPermission() = default;
    virtual void requestWhenInUseAuthorization() = 0;
};

// The web page screen as the shell opens it: made from a nib, titled, given its page.
class WebPageScreen : public pf::ui::ViewController {
public:
    virtual void setCurrentRequest(const pf::URL& request) = 0;
    // Lets the reader zoom the page (pushed pages are laid out for a desktop).
    virtual void setEnablePageScaling(bool enable) = 0;
};

// A neighbour left empty is not called (no web page screen: the watch help page is not shown).
struct AppNeighbours {
    // The central store the launch takes; the process's shared one when empty.
    std::function<std::shared_ptr<class DataStore>()> store;
    std::shared_ptr<WelcomeTest> welcome;
    std::shared_ptr<LocationPermission> location;
    std::function<std::shared_ptr<WebPageScreen>(const std::string& nibName)> makeWebPage;
    // The shared map-picture composer; without one the watch's map requests get the empty reply.
    std::shared_ptr<class WeatherMapTileLoader> mapTileLoader;
    // Starts the weather stations' sync as the launch begins.
    std::function<void()> synchronizeStations;
    // Shows the map tab of `tabs` (or of the tabs `root` holds) centred on a place, with a layer.
    std::function<void(pf::ui::TabBarController* tabs, pf::ui::ViewController* root,
                       std::shared_ptr<vbase::LocationResult> location, const std::string& parameter)>
        jumpToMap;
};

}  // namespace app
