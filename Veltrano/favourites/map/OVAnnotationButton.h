#pragma once

#include <memory>

#include "platform/ui/controls/Button.h"

namespace app {

class NewLocation;

// The dropped pin's callout button: search for the places nearest to the pin.
class OVAnnotationButton : public pf::ui::Button {
public:
    static constexpr const char* kImageName = "tpl_search-favs";
    OVAnnotationButton();
    std::shared_ptr<NewLocation> annotation;
};

}  // namespace app
