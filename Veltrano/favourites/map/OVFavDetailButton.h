#pragma once

#include <memory>

#include "platform/ui/controls/Button.h"

namespace vbase {
class LocationResult;
}

namespace app {

// A place found: add it to the favourites.
class OVFavDetailButton : public pf::ui::Button {
public:
    OVFavDetailButton() : pf::ui::Button({}, Type::ContactAdd) { sizeToFit(); }
    std::shared_ptr<vbase::LocationResult> searchResult;
};

}  // namespace app
