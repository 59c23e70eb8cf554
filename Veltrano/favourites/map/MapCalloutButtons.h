#pragma once

#include <memory>

#include "platform/ui/controls/Button.h"
#include "platform/ui/map/PinAnnotationView.h"

namespace vbase {
class LocationResult;
}

namespace app {

class NewLocation;

// The dropped pin's callout button: search for the places nearest to the pin.
class OVAnnotationButton : public pf::ui::Button {
public:
    static constexpr const char* kImageName = "tpl_search-favs";
    OVAnnotationButton();
    std::shared_ptr<NewLocation> annotation;
};

// A place found: add it to the favourites.
class OVFavDetailButton : public pf::ui::Button {
public:
    OVFavDetailButton() : pf::ui::Button({}, Type::ContactAdd) { sizeToFit(); }
    std::shared_ptr<vbase::LocationResult> searchResult;
};

// A favourite: open its location detail.
class OVFavSelectButton : public pf::ui::Button {
public:
    OVFavSelectButton() : pf::ui::Button({}, Type::InfoDark) { sizeToFit(); }
    std::shared_ptr<vbase::LocationResult> searchResult;
};

// The dropped pin's view: one touch at a time, and draggable.
class OVPinAnnotationView : public pf::ui::PinAnnotationView {
public:
    OVPinAnnotationView(std::shared_ptr<pf::ui::MapAnnotation> annotation, std::string reuseIdentifier);
};

}  // namespace app
