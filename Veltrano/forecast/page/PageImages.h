#pragma once

#include <memory>
#include <string>

namespace pf {
class Image;
}

namespace app {

// The weather page's own small pictures by the names its screens ask for ("trigger",
// "warn-close-lev2", "warn-close-lev2-background", "ic_star_white_48pt.png",
// "ic_star_border_white_48pt.png", "DisclosureArrowUp", "DisclosureArrowDown"): the bundle's file
// when it has one, else drawn here; every other name comes from the forecast screens' set. Each
// is made once and handed out again. Main thread only.
class PageImages {
public:
    PageImages() = delete;

    static std::shared_ptr<const pf::Image> named(const std::string& name);
};

}  // namespace app
