#pragma once

#include <memory>
#include <string>

namespace pf {
class Image;
}

namespace app {

// The favourites list's bar pictures ("drop_pin", "tpl_sort-list", "tpl_locate"): the bundle's file when it
// has one, else drawn here. Each is made once and handed out again. Main thread only.
class FavouritesImages {
public:
    FavouritesImages() = delete;

    // None for a name this set does not know.
    static std::shared_ptr<const pf::Image> named(const std::string& name);
};

}  // namespace app
