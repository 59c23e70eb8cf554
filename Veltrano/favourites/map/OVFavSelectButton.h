#pragma once

#include <memory>

#include "platform/ui/controls/Button.h"

namespace vbase {
class LocationResult;
}

namespace app {

// A favourite: open its location detail.
class OVFavSelectButton : public pf::ui::Button {
public:
    OVFavSelectButton() : pf::ui::Button({}, Type::InfoDark) { sizeToFit(); }
    std::shared_ptr<vbase::LocationResult> searchResult;
};

}  // namespace app
