#pragma once

#include <memory>
#include <string>

namespace pf {
class Image;
}

namespace app {

// The forecast screens' small pictures by the names the screens ask for ("ic_warn-lev3",
// "warn-open-lev2", "ic_down", "ic_up", "ic-tick", "invalid_overview_map"): the application bundle's file
// when it has one, else drawn here. Each name is made once and the same picture handed out again,
// so a screen may compare by address. Main thread only.
class ForecastImages {
public:
    ForecastImages() = delete;

    // None for a name this set does not know.
    static std::shared_ptr<const pf::Image> named(const std::string& name);
};

}  // namespace app
