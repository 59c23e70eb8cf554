#pragma once

#include <memory>
#include <string>

#include "platform/ui/map/PinAnnotationView.h"

namespace app {

// The dropped pin's view: one touch at a time, and draggable.
class OVPinAnnotationView : public pf::ui::PinAnnotationView {
public:
    OVPinAnnotationView(std::shared_ptr<pf::ui::MapAnnotation> annotation, std::string reuseIdentifier);
};

}  // namespace app
