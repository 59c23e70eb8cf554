#pragma once

#include <memory>
#include <string>

namespace pf {
class Image;
}

namespace app {

// The weather tab's marks by the names it asks for: the title's locator ("ic_locator") and
// station ("ic_netatmo") marks, the side menu's button ("ic_menu") and the tab's icons
// ("tpl_weather", "ic_wind"): the bundle's file
// when it has one, else drawn here; any other name comes from the weather page's set. Each is
// made once. Main thread only.
class WeatherTabImages {
public:
    WeatherTabImages() = delete;

    static std::shared_ptr<const pf::Image> named(const std::string& name);
};

}  // namespace app
